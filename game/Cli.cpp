/*
 * Builds command-line options on CLI11 that refuse bad values with a message naming the accepted
 * range and the text received. Each add function wraps a reader that returns an empty string on
 * success or the reason for refusal, and addRead hooks that reader into CLI11. Targets are held by
 * reference, so they must outlive the parse, and those shown with a default must hold it before
 * the option is added. The parse functions turn CLI11's exceptions into output and an exit code.
 */
#include "game/Cli.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

namespace cli {

namespace {

std::string got(const std::string& text) { return ", got \"" + text + "\""; }

// Stream formatting drops trailing zeros and rounds to six digits, so a limit of 0.05f reads as
// 0.05 in messages.
std::string format(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// CLI11 hands validators the text and callbacks the value: the validator
// refuses, the callback then reads it again (it cannot fail).
template <class Read>
CLI::Option* addRead(CLI::App& app, const std::string& name, const std::string& help, const std::string& typeName,
                     const std::string& defaultText, Read read) {
    CLI::Option* o = app.add_option_function<std::string>(
        name, [read](const std::string& v) { read(v); }, help);
    // CLI11 takes an empty string from a validator as acceptance and other text as the error. The
    // reader stores its value already during this check and again in the callback, so it must give
    // the same result when run twice.
    o->check(CLI::Validator([read](std::string& v) { return read(v); }, "", ""));
    o->type_name(typeName);
    // Pairs and sizes pass no default text, so their help shows none.
    if (!defaultText.empty()) o->default_str(defaultText);
    return o;
}

}  // namespace

std::unique_ptr<CLI::App> makeApp(const std::string& program, const std::string& summary) {
    auto app = std::make_unique<CLI::App>(summary, program);
    app->get_formatter()->column_width(28);
    return app;
}

// Returns -1 when the caller should go on, 0 after printing help and 2 for a usage error. Help
// goes to standard output, errors to standard error.
int parse(CLI::App& app, const std::vector<std::string>& args) {
    // CLI11 takes them last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The help and extras exceptions derive from ParseError, so their handlers must stand before
    // the general one or it would catch them.
    try {
        app.parse(reversed);
        return -1;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ExtrasError&) {
        std::string extras;
        for (const std::string& a : app.remaining()) extras += (extras.empty() ? "" : " ") + a;
        std::cerr << app.get_name() << ": unknown option or argument: " << extras << "\n" << app.help();
        return 2;
    } catch (const CLI::ParseError& e) {
        std::cerr << app.get_name() << ": " << e.what() << "\n" << app.help();
        return 2;
    }
}

int parse(CLI::App& app, int argc, char** argv) {
    // Skips the program name, and copes with an argc of 0, where there is no name to skip.
    return parse(app, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

// Accepts digits alone, so signs, spaces and decimal points are refused, while leading zeros pass:
// "007" is 7. On refusal out keeps its value.
std::string readCount(const std::string& text, long long min, long long max, long long& out) {
    const std::string expected = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    // Eighteen digits always fit in a long long, so the conversion below can't throw for being out
    // of range.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return expected + got(text);
    const long long v = std::stoll(text);
    if (v < min || v > max) return expected + got(text);
    out = v;
    return {};
}

std::string readNumber(const std::string& text, float min, float max, float& out) {
    const std::string expected = "expected a number from " + format(min) + " to " + format(max);
    if (text.empty()) return expected + got(text);
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as "1.5x", and errno catches overflow such as
    // "1e999". isfinite is needed for "nan", which would slip through both range comparisons
    // because they are false for it.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < min || v > max) return expected + got(text);
    out = static_cast<float>(v);
    return {};
}

CLI::Option* addCount(CLI::App& app, const std::string& name, long long& out, long long min, long long max,
                      const std::string& help) {
    return addRead(app, name, help, "N", std::to_string(out), [&out, min, max](const std::string& v) {
        long long n = 0;
        std::string why = readCount(v, min, max, n);
        if (why.empty()) out = n;
        return why;
    });
}

CLI::Option* addCount(CLI::App& app, const std::string& name, int& out, int min, int max, const std::string& help) {
    return addRead(app, name, help, "N", std::to_string(out), [&out, min, max](const std::string& v) {
        long long n = 0;
        std::string why = readCount(v, min, max, n);
        // The cast can't lose anything, as min and max are ints themselves.
        if (why.empty()) out = static_cast<int>(n);
        return why;
    });
}

CLI::Option* addCount(CLI::App& app, const std::string& name, std::uint64_t& out, std::uint64_t max,
                      const std::string& help) {
    // readCount works in long long, so a larger maximum is lowered to what that type holds;
    // converted directly, it could turn negative and refuse every value.
    const auto top = static_cast<long long>(std::min<std::uint64_t>(max, std::numeric_limits<long long>::max()));
    return addRead(app, name, help, "N", std::to_string(out), [&out, top](const std::string& v) {
        long long n = 0;
        std::string why = readCount(v, 0, top, n);
        if (why.empty()) out = static_cast<std::uint64_t>(n);
        return why;
    });
}

CLI::Option* addNumber(CLI::App& app, const std::string& name, float& out, float min, float max,
                       const std::string& help) {
    return addRead(app, name, help, "X", format(out), [&out, min, max](const std::string& v) {
        float f = 0;
        std::string why = readNumber(v, min, max, f);
        if (why.empty()) out = f;
        return why;
    });
}

CLI::Option* addPair(CLI::App& app, const std::string& name, engine::Vec2& out, float limit, const std::string& help) {
    return addRead(app, name, help, "X,Y", "", [&out, limit](const std::string& v) {
        const std::string expected = "expected two numbers X,Y from " + format(-limit) + " to " + format(limit);
        // Splits at the first comma, so "1,2,3" leaves "2,3" for the second number and is refused.
        // Both halves are read into a local pair first, so a bad second half doesn't leave out
        // half changed.
        const auto comma = v.find(',');
        engine::Vec2 p;
        if (comma == std::string::npos || !readNumber(v.substr(0, comma), -limit, limit, p.x).empty() ||
            !readNumber(v.substr(comma + 1), -limit, limit, p.y).empty())
            return expected + got(v);
        out = p;
        return std::string();
    });
}

CLI::Option* addSize(CLI::App& app, const std::string& name, engine::Vec2& out, const std::string& help) {
    return addRead(app, name, help, "WxH", "", [&out](const std::string& v) {
        const std::string expected = "expected WxH, each side a whole number of pixels from 1 to " +
                                     std::to_string(kMaxPictureSide);
        // The separator is a lower-case x: "1920x1080" gives 1920 and 1080, while "1920X1080" is
        // refused. An empty side, as in "x1080", fails in readCount.
        const auto x = v.find('x');
        long long w = 0, h = 0;
        if (x == std::string::npos || !readCount(v.substr(0, x), 1, kMaxPictureSide, w).empty() ||
            !readCount(v.substr(x + 1), 1, kMaxPictureSide, h).empty())
            return expected + got(v);
        out = {static_cast<float>(w), static_cast<float>(h)};
        return std::string();
    });
}

}  // namespace cli
