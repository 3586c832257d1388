// pullshot_soak: thousands of random shots over random stages through the
// real scene flow; exits 1 if memory grew, objects or bodies leaked across
// scene loads, or a status stuck.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/math/Parse.h"
#include "tools/soak/Soak.h"

namespace {
const char* kUsage =
    "usage: pullshot_soak [--shots N] [--seed S] [--stages Stage1,Stage2,...] [--slack MB] [--quiet]\n"
    "  Plays N random shots (default 2000) over random stages through the menu and the\n"
    "  overlays' buttons, and checks that memory stays flat (within --slack MB, default 4,\n"
    "  after a warm-up over every stage), that no object or Box2D body outlives its scene\n"
    "  and that the status always moves on.\n";

}  // namespace

int main(int argc, char** argv) {
    soak::Options opt;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned long long n = 0;
        if (a == "--shots" && hasValue && engine::parseCount(argv[i + 1], n) && n > 0 && n < 10000000) {
            opt.shots = static_cast<int>(n);
            ++i;
        } else if (a == "--seed" && hasValue && engine::parseCount(argv[i + 1], n)) {
            opt.seed = n;
            ++i;
        } else if (a == "--slack" && hasValue && engine::parseCount(argv[i + 1], n)) {
            opt.rssSlackMb = static_cast<double>(n);
            ++i;
        } else if (a == "--stages" && hasValue) {
            std::istringstream list(argv[++i]);
            for (std::string s; std::getline(list, s, ',');)
                if (!s.empty()) opt.stages.push_back(s);
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "pullshot_soak: bad argument " << a << "\n" << kUsage;
            return 2;
        }
    }
    if (!quiet) opt.log = [](const std::string& line) { std::cerr << line << "\n"; };
    const soak::Report r = soak::run(opt);
    std::cout << soak::format(r);
    return r.ok() ? 0 : 1;
}
