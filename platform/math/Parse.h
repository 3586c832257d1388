#pragma once
// Numbers from command-line text: the whole text must be one finite number.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

inline bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace engine
