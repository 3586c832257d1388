/*
 * Escapes text one byte at a time, so a multi-byte character yields several escapes: é (c3 a9)
 * becomes %c3%a9.
 */
#include "platform/url/PercentEncode.h"

namespace engine {

namespace {
bool keptAsIs(unsigned char b) {
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return true;
    switch (b) {
        case '(':
        case ')':
        case '*':
        case '-':
        case '.':
        case '_':
        case '~':
            return true;
        default:
            return false;
    }
}
}  // namespace

std::string percentEncode(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Worst case, every byte turns into three characters, so appending never reallocates.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative, and b >> 4 would index before
        // kHex.
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '+';
        } else if (keptAsIs(b)) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0f];
        }
    }
    return out;
}

}  // namespace engine
