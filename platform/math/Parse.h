#pragma once
// Numbers from command-line text: the whole text must be one finite number,
// or one count.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/math/Vec.h"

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
// them; never more than Int always holds, so that it cannot overflow.
template <class Int>
bool parseCount(const std::string& s, Int& out, std::size_t maxDigits = std::numeric_limits<Int>::digits10) {
    static_assert(std::numeric_limits<Int>::is_integer && std::numeric_limits<Int>::digits10 <= 19);
    if (s.empty() || s.size() > maxDigits || s.size() > std::numeric_limits<Int>::digits10 ||
        s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<Int>(std::stoull(s));
    return true;
}

// A picture or window size "WxH" in pixels, both above 0.
inline bool parseSize(const std::string& s, Vec2& out) {
    constexpr std::size_t kMaxDigits = 5;  // up to 99999 pixels a side
    const auto x = s.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !parseCount(s.substr(0, x), w, kMaxDigits) ||
        !parseCount(s.substr(x + 1), h, kMaxDigits) || w <= 0 || h <= 0)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace engine
