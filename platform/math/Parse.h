#pragma once
// Numbers from command-line text: the whole text must be one finite number,
// or one count.
#include <cerrno>
#include <cmath>
#include <cstddef>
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

// A count: decimal digits only (no sign, no spaces), at most maxDigits of
// them, so that it cannot overflow.
inline bool parseCount(const std::string& s, unsigned long long& out, std::size_t maxDigits = 12) {
    if (s.empty() || s.size() > maxDigits || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoull(s);
    return true;
}

}  // namespace engine
