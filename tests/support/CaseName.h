#pragma once
// Readable names for the cases of parameterised suites, so that ctest
// lists what each case is: any text made into a valid test name (letters
// and digits kept, every run of anything else one '_'; nothing left is
// "empty"). Where the text alone may repeat, the case's index follows.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string caseName(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "empty" : out;
}

inline std::string caseName(std::string_view text, std::size_t index) {
    return caseName(text) + "_" + std::to_string(index);
}

// A number as a name: "minus" for a sign, "p" for a decimal point.
inline std::string numberName(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    std::string out;
    for (const char c : s) out += c == '-' ? std::string("minus") : c == '.' ? std::string("p") : std::string(1, c);
    return out;
}

}  // namespace testing_support
