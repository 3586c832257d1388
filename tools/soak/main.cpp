// pullshot_soak: thousands of random shots over random stages through the
// real scene flow; exits 1 if memory grew, objects or bodies leaked across
// scene loads, or a status stuck.
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "game/Cli.h"
#include "tools/soak/Soak.h"

// Fills a soak::Options from the command line, hands it to soak::run and turns the report into
// text and an exit code. The report goes to standard output and progress lines to standard error,
// so either can be redirected alone.
int main(int argc, char** argv) {
    soak::Options opt;
    bool quiet = false;
    // The int and double options are parsed as whole numbers here and copied back after parsing.
    // The limit of 9999999 fits an int, so that cast loses nothing.
    long long shots = opt.shots;
    long long slack = static_cast<long long>(opt.rssSlackMb);
    auto app = cli::makeApp("pullshot_soak",
                            "Plays N random shots over random stages through the menu and the overlays' buttons, and "
                            "checks that memory stays flat (within the slack, after a warm-up over every stage), that "
                            "no object or Box2D body outlives its scene and that the status always moves on.");
    cli::addCount(*app, "--shots", shots, 1, 9999999, "random shots to play");
    cli::addCount(*app, "--seed", opt.seed, std::numeric_limits<std::int64_t>::max(), "random seed");
    app->add_option("--stages", opt.stages, "the stages to play (default: all)")->delimiter(',')->type_name("Stage1,Stage2,...");
    cli::addCount(*app, "--slack", slack, 0, 1000000, "MB that memory may grow after the warm-up");
    app->add_flag("--quiet", quiet, "no progress lines");
    // A code of zero or more ends the program at once; a negative one means carry on.
    if (const int code = cli::parse(*app, argc, argv); code >= 0) return code;
    opt.shots = static_cast<int>(shots);
    opt.rssSlackMb = static_cast<double>(slack);
    if (!quiet) opt.log = [](const std::string& line) { std::cerr << line << "\n"; };
    const soak::Report r = soak::run(opt);
    std::cout << soak::format(r);
    return r.ok() ? 0 : 1;
}
