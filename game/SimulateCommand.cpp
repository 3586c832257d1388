// pullshot simulate: plays one shot headless and prints the outcome.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "game/Commands.h"
#include "game/Simulation.h"
#include "platform/math/Parse.h"

namespace game {

namespace {

const char* kUsage =
    "usage: pullshot simulate --stage NAME --pull DX,DY --at SECONDS [options]\n"
    "  Plays one shot headless and prints the outcome.\n"
    "  --stage NAME       scene to play, e.g. Stage1\n"
    "  --pull DX,DY       how far the finger moves from the press to the release,\n"
    "                     in world units; the player flies the opposite way\n"
    "  --at SECONDS       when the finger is released, after the stage starts\n"
    "  --fps N            frames per second of the run (default 50)\n"
    "  --max-seconds S    give up after S simulated seconds (default 30)\n"
    "  --seed N           random seed (default 1)\n"
    "  --scenes DIR       folder of the scene files\n";

int usageError(const std::string& msg) { return game::usageError("simulate", msg, kUsage); }

using engine::parseFloat;

bool parsePair(const std::string& s, engine::Vec2& out) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    return parseFloat(s.substr(0, comma), out.x) && parseFloat(s.substr(comma + 1), out.y);
}

}  // namespace

int simulateCommand(const std::vector<std::string>& args) {
    std::string stage;
    Shot shot;
    SimulationOptions opt;
    bool havePull = false, haveAt = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--stage") {
            if (!optionValue(args, i, stage)) return usageError("--stage needs a scene name");
        } else if (a == "--pull") {
            if (!optionValue(args, i, v) || !parsePair(v, shot.drag)) return usageError("--pull needs two numbers, e.g. 0,-2");
            havePull = true;
        } else if (a == "--at") {
            if (!optionValue(args, i, v) || !parseFloat(v, shot.releaseAt) || shot.releaseAt < 0 || shot.releaseAt > 600)
                return usageError("--at needs seconds between 0 and 600");
            haveAt = true;
        } else if (a == "--fps") {
            if (!optionValue(args, i, v) || !parseFloat(v, opt.frameRate) || opt.frameRate < 1 || opt.frameRate > 1000)
                return usageError("--fps needs a number between 1 and 1000");
        } else if (a == "--max-seconds") {
            if (!optionValue(args, i, v) || !parseFloat(v, opt.maxSeconds) || opt.maxSeconds <= 0 || opt.maxSeconds > 3600)
                return usageError("--max-seconds needs a number between 0 and 3600");
        } else if (a == "--seed") {
            float s = 0;
            if (!optionValue(args, i, v) || !parseFloat(v, s) || s < 0) return usageError("--seed needs a non-negative number");
            opt.seed = static_cast<std::uint64_t>(s);
        } else if (a == "--scenes") {
            if (!optionValue(args, i, v)) return usageError("--scenes needs a folder");
            opt.scenesDir = v;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return usageError("unknown option " + a);
        }
    }
    if (stage.empty()) return usageError("--stage is required");
    if (!havePull) return usageError("--pull is required");
    if (!haveAt) return usageError("--at is required");
    const SimulationResult r = simulate(stage, shot, opt);
    if (r.outcome == "error") {
        std::cerr << "pullshot: " << r.error << "\n";
        return 1;
    }
    std::cout << formatResult(r);
    return 0;
}

}  // namespace game
