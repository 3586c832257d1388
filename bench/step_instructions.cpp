// pullshot_step_instructions [STAGE...]: the steps the step benchmark
// times, counted in instructions under callgrind
// (tools/bench_instructions.sh). Each stage's reference shot is played
// twice from a fresh game: once to learn which frames are steps in flight,
// then again, the same to the bit, with callgrind collecting only in those
// frames. Without callgrind it only plays. Last, an empty pair of the
// requests that turn collection on and off is counted alone ("toggles N"):
// each request is counted from inside itself, so every counted frame holds
// what the pair costs, which comes off the engine's side.
#include <cstdio>
#include <string>
#include <vector>

#include <valgrind/callgrind.h>

#include "bench/BenchSupport.h"
#include "bench/Box2dTime.h"

namespace {

constexpr int kEmptyPairs = 1000;

// One play of the shot; counted says which frames are steps in flight (filled
// when learning, followed when collecting).
bool play(const std::string& stage, std::vector<bool>& counted, bool collect) {
    auto e = bench::bootedEngine();
    if (!e || !bench::enterScene(*e, stage)) return false;
    std::size_t frame = 0;
    bench::FlightFrames flight;
    game::SimulationOptions opt;
    opt.frameRate = 1.0f / engine::kFixedStep;
    opt.watchSteps = false;  // as the game runs: no observer between the steps
    opt.runFrame = [&](engine::Engine& eng, float dt) {
        const bool on = collect && frame < counted.size() && counted[frame];
        flight.before(eng);
        if (on) CALLGRIND_TOGGLE_COLLECT;
        eng.frame(dt);
        if (on) CALLGRIND_TOGGLE_COLLECT;
        const bool counts = flight.after(eng);
        if (!collect) counted.push_back(counts);
        ++frame;
    };
    game::playShot(*e, bench::referenceShot(*e, stage), opt);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bench::quietBox2dClock(true);
    std::vector<std::string> stages;
    for (int i = 1; i < argc; ++i) stages.emplace_back(argv[i]);
    if (stages.empty())
        for (int n = 1; n <= game::kStageCount; ++n) stages.push_back(game::stageSceneName(n));
    for (const std::string& stage : stages) {
        std::vector<bool> counted;
        if (!play(stage, counted, false) || !play(stage, counted, true)) {
            std::fprintf(stderr, "pullshot_step_instructions: cannot play %s\n", stage.c_str());
            return 1;
        }
        std::size_t n = 0;
        for (bool c : counted) n += c;
        std::printf("%s %zu\n", stage.c_str(), n);
        CALLGRIND_DUMP_STATS_AT(stage.c_str());
    }
    for (int i = 0; i < kEmptyPairs; ++i) {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf("toggles %d\n", kEmptyPairs);
    CALLGRIND_DUMP_STATS_AT("toggles");
    return 0;
}
