#pragma once
// Names that become file names, and text from files shown in messages.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

constexpr std::size_t kMaxPlainNameLength = 64;  // characters

// Scene, template, sprite and clip names become file names in their
// folders: plain names only (1 to 64 of A-Z a-z 0-9 _ -), so that no name
// can reach outside its folder.
inline bool isPlainName(std::string_view n) {
    if (n.empty() || n.size() > kMaxPlainNameLength) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The text with control characters (C0, DEL and, in UTF-8, C1) written as
// \xNN, so that text from a file cannot drive the terminal it is shown on.
inline std::string escapeControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const bool c1 = c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(s[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1) {
            const unsigned v = c1 ? static_cast<unsigned char>(s[++i]) : c;
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", v);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace engine
