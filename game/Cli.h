#pragma once
// The command lines of the pullshot commands and the tools, on CLI11: every
// option declared once with its type and range, one layout of --help and
// one form of refusal ("PROGRAM: OPTION: expected ..., got ...", then the
// usage, exit code 2) for all of them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/math/Vec.h"

namespace cli {

// A window or picture side SDL makes on any machine (and a picture of
// 8192 x 8192 is 256 MiB of pixels).
constexpr int kMaxPictureSide = 8192;  // pixels

// A command line named for its program ("pullshot check", "pullshot_trace").
std::unique_ptr<CLI::App> makeApp(const std::string& program, const std::string& summary);

// Parses the arguments after the program's (or command's) name. Returns -1
// to go on, or the exit code: 0 after printing --help, 2 after printing the
// refusal and the usage to standard error.
int parse(CLI::App& app, const std::vector<std::string>& args);
int parse(CLI::App& app, int argc, char** argv);

// A whole number in [min, max]: decimal digits only (no sign, exponent or
// fraction), so no text reaches an integer it does not fit.
CLI::Option* addCount(CLI::App& app, const std::string& name, long long& out, long long min, long long max,
                      const std::string& help);
CLI::Option* addCount(CLI::App& app, const std::string& name, int& out, int min, int max, const std::string& help);
CLI::Option* addCount(CLI::App& app, const std::string& name, std::uint64_t& out, std::uint64_t max,
                      const std::string& help);
// A finite number in [min, max].
CLI::Option* addNumber(CLI::App& app, const std::string& name, float& out, float min, float max,
                       const std::string& help);
// "X,Y": two finite numbers, each within [-limit, limit].
CLI::Option* addPair(CLI::App& app, const std::string& name, engine::Vec2& out, float limit, const std::string& help);
// "WxH" in pixels, each side 1 to kMaxPictureSide.
CLI::Option* addSize(CLI::App& app, const std::string& name, engine::Vec2& out, const std::string& help);

// The numbers as the options read them (tests, and options that take
// lists): "" when the text is one, else what was expected.
std::string readCount(const std::string& text, long long min, long long max, long long& out);
std::string readNumber(const std::string& text, float min, float max, float& out);

}  // namespace cli
