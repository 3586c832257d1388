// pullshot simulate: plays one shot headless and prints the outcome.
#include <cstdint>
#include <limits>
#include <iostream>
#include <string>
#include <vector>

#include "game/Cli.h"
#include "game/Commands.h"
#include "game/Simulation.h"

namespace game {

namespace {
constexpr float kMaxPull = 1000.0f;  // world units: far past any stage, and still a float Box2D can take
}  // namespace

// A clear, a miss and a timeout all return 0, so a script has to read the printed outcome to tell
// them apart. A run that could not start returns 1, with its reason on stderr.
int simulateCommand(const std::vector<std::string>& args) {
    std::string stage;
    Shot shot;
    SimulationOptions opt;
    auto app = cli::makeApp("pullshot simulate", "Plays one shot headless and prints the outcome.");
    app->add_option("--stage", stage, "scene to play, e.g. Stage1")->required()->type_name("NAME");
    cli::addPair(*app, "--pull", shot.drag, kMaxPull,
                 "how far the finger moves from the press to the release, in world units; the player flies the "
                 "opposite way")
        ->required();
    cli::addNumber(*app, "--at", shot.releaseAt, 0, 600, "when the finger is released, seconds after the stage starts")
        ->required();
    // The lower bound of 1 matters because playShot divides by the rate to get the length of a
    // frame.
    cli::addNumber(*app, "--fps", opt.frameRate, 1, 1000, "frames per second of the run");
    cli::addNumber(*app, "--max-seconds", opt.maxSeconds, 0.001f, 3600, "give up after this many simulated seconds");
    cli::addCount(*app, "--seed", opt.seed, std::numeric_limits<std::int64_t>::max(), "random seed");
    // Left out, this keeps the folder that SimulationOptions starts with.
    app->add_option("--scenes", opt.scenesDir, "folder of the scene files")->type_name("DIR");
    if (const int code = cli::parse(*app, args); code >= 0) return code;

    // Runs after parsing, since the options above write straight into shot and opt.
    const SimulationResult r = simulate(stage, shot, opt);
    if (r.outcome == "error") {
        std::cerr << "pullshot: " << r.error << "\n";
        return 1;
    }
    std::cout << formatResult(r);
    return 0;
}

}  // namespace game
