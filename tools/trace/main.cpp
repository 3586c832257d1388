// pullshot_trace: random shots on every stage, each with a fingerprint of
// the world after every physics step. An engine change that must not alter
// the physics prints the same lines before and after:
//   build/tools/trace/pullshot_trace > before.txt   (old build)
//   build/tools/trace/pullshot_trace > after.txt    (new build)
//   diff before.txt after.txt
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include "game/Cli.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "game/WorldHash.h"
#include "menu/StageButtons.h"
#include "platform/engine/Random.h"
#include "platform/scene/SceneLibrary.h"

// Plays the stages in order through game::simulate, folds the world's hash after each step into
// one value per shot, and folds those values into a final total. One Random, seeded once, serves
// every stage and shot, so two outputs are comparable only with the same seed and the same shot
// count. A scene that fails to load ends the run with 1 before the total is printed.
int main(int argc, char** argv) {
    long long shots = 40;
    std::uint64_t seed = 1;
    auto app = cli::makeApp("pullshot_trace",
                            "Plays each stage's reference shot and N more (half near the reference, half anywhere), "
                            "and prints one line per shot: stage, shot, outcome, decided step, steps, and a hash of "
                            "every object's pose and every body's speed after every step. The last line sums them all.");
    cli::addCount(*app, "--shots", shots, 1, 999999, "shots per stage besides the reference");
    cli::addCount(*app, "--seed", seed, std::numeric_limits<std::int64_t>::max(), "random seed of the shots");
    if (const int code = cli::parse(*app, argc, argv); code >= 0) return code;
    engine::Random random(seed);
    engine::SceneLibrary scenes(game::registry(), PULLSHOT_SCENES_DIR);
    std::uint64_t all = 0;
    for (int stage = 1; stage <= game::kLastStage; ++stage) {
        const std::string name = "Stage" + std::to_string(stage);
        // Used when the scene has no shot of its own.
        game::Shot reference{{0.0f, -1.8f}, 0.5f};
        try {
            const engine::SceneDesc& desc = scenes.scene(name);
            if (desc.shot) reference = {desc.shot->drag, desc.shot->releaseAt};
        } catch (const engine::SceneError& e) {
            std::cerr << "pullshot_trace: " << e.what() << "\n";
            return 1;
        }
        // The bound is inclusive: shot 0 is the reference, so the default of 40 prints 41 lines
        // per stage.
        for (long long k = 0; k <= shots; ++k) {
            const game::Shot shot = game::variedShot(reference, static_cast<std::uint64_t>(k), random);
            std::uint64_t h = 0;
            game::SimulationOptions opt;
            // Multiplying before adding makes the order of steps count: hashes 2 then 3 give 65, 3
            // then 2 give 95. The lambda holds h by reference, so h must outlive the simulate
            // call.
            opt.afterStep = [&h](const engine::Engine& e) { h = h * 31 + game::hashWorld(e); };
            const game::SimulationResult r = game::simulate(name, shot, opt);
            std::printf("%s %lld %s %llu %llu %016llx\n", name.c_str(), k, r.outcome.c_str(),
                        static_cast<unsigned long long>(r.decidedStep), static_cast<unsigned long long>(r.steps),
                        static_cast<unsigned long long>(h));
            // Unsigned arithmetic wraps on overflow, which is harmless for a hash.
            all = all * 1000003 + h;
        }
    }
    std::printf("all %016llx\n", static_cast<unsigned long long>(all));
    return 0;
}
