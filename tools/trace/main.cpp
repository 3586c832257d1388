// pullshot_trace: random shots on every stage, each with a fingerprint of
// the world after every physics step. An engine change that must not alter
// the physics prints the same lines before and after:
//   build/tools/trace/pullshot_trace > before.txt   (old build)
//   build/tools/trace/pullshot_trace > after.txt    (new build)
//   diff before.txt after.txt
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "game/Game.h"
#include "game/Simulation.h"
#include "game/WorldHash.h"
#include "menu/StageButtons.h"
#include "platform/engine/Random.h"
#include "platform/math/Parse.h"
#include "platform/scene/SceneLibrary.h"

namespace {
const char* kUsage =
    "usage: pullshot_trace [--shots N] [--seed S]\n"
    "  Plays each stage's reference shot and N more (default 40: half near the reference,\n"
    "  half anywhere), and prints one line per shot: stage, shot, outcome, decided step,\n"
    "  steps, and a hash of every object's pose and every body's speed after every step.\n"
    "  The last line sums them all.\n";

}  // namespace

int main(int argc, char** argv) {
    unsigned long long shots = 40, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        unsigned long long n = 0;
        if (a == "--shots" && i + 1 < argc && engine::parseCount(argv[i + 1], n) && n > 0 && n < 1000000) {
            shots = n;
            ++i;
        } else if (a == "--seed" && i + 1 < argc && engine::parseCount(argv[i + 1], n)) {
            seed = n;
            ++i;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "pullshot_trace: bad argument " << a << "\n" << kUsage;
            return 2;
        }
    }
    engine::Random random(seed);
    engine::SceneLibrary scenes(game::registry(), PULLSHOT_SCENES_DIR);
    std::uint64_t all = 0;
    for (int stage = 1; stage <= game::kLastStage; ++stage) {
        const std::string name = "Stage" + std::to_string(stage);
        game::Shot reference{{0.0f, -1.8f}, 0.5f};
        try {
            const engine::SceneDesc& desc = scenes.scene(name);
            if (desc.shot) reference = {desc.shot->drag, desc.shot->releaseAt};
        } catch (const engine::SceneError& e) {
            std::cerr << "pullshot_trace: " << e.what() << "\n";
            return 1;
        }
        for (unsigned long long k = 0; k <= shots; ++k) {
            const game::Shot shot = game::variedShot(reference, k, random);
            std::uint64_t h = 0;
            game::SimulationOptions opt;
            opt.afterStep = [&h](const engine::Engine& e) { h = h * 31 + game::hashWorld(e); };
            const game::SimulationResult r = game::simulate(name, shot, opt);
            std::printf("%s %llu %s %llu %llu %016llx\n", name.c_str(), k, r.outcome.c_str(),
                        static_cast<unsigned long long>(r.decidedStep), static_cast<unsigned long long>(r.steps),
                        static_cast<unsigned long long>(h));
            all = all * 1000003 + h;
        }
    }
    std::printf("all %016llx\n", static_cast<unsigned long long>(all));
    return 0;
}
