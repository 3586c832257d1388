// Loading: a stage scene over the menu, the first time (its file and
// templates read and parsed) and again (a retry: the parsed scene is kept);
// the cold start from nothing to the menu; and how fast the stage checker
// simulates.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "game/Checker.h"

namespace {

// The first time the stage is entered in a run: the file and its templates
// are read and parsed, the objects built and attached, the menu unloaded.
void BM_StageLoadFirst(benchmark::State& state, std::string stage) {
    for (auto _ : state) {
        state.PauseTiming();
        auto e = bench::bootedEngine();
        state.ResumeTiming();
        if (!e || !bench::enterScene(*e, stage)) {
            state.SkipWithError(("cannot load " + stage).c_str());
            break;
        }
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    game::resetStatics();
}

// Loading the stage again over itself, as a retry does: the scene is
// parsed already; the old objects go and new ones are built.
void BM_StageLoadAgain(benchmark::State& state, std::string stage) {
    auto e = bench::bootedEngine();
    if (!e || !bench::enterScene(*e, stage)) {
        state.SkipWithError(("cannot load " + stage).c_str());
        return;
    }
    const std::uint64_t a0 = bench::allocations();
    for (auto _ : state)
        if (!bench::enterScene(*e, stage)) {
            state.SkipWithError(("cannot load " + stage).c_str());
            break;
        }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocations() - a0),
                                                  benchmark::Counter::kAvgIterations);
    e.reset();
    game::resetStatics();
}

// From nothing to the menu: the engine, the first scene and its persistent
// objects, and the frames until the menu is up.
void BM_ColdStart(benchmark::State& state) {
    for (auto _ : state) {
        game::resetStatics();
        auto e = std::make_unique<engine::Engine>(game::registry());
        if (!game::boot(*e)) {
            state.SkipWithError("the first scene did not lead to the menu");
            break;
        }
        e->step();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    game::resetStatics();
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond);

// The checker replaying a stage's reference shot: simulated seconds per
// wall-clock second in the counter sim_per_wall.
void BM_CheckerReference(benchmark::State& state, std::string stage) {
    double simulated = 0.0;
    const double t0 = bench::nowSeconds();
    for (auto _ : state) {
        const game::ReferenceCheck r = game::checkReference(stage);
        if (!r.error.empty()) {
            state.SkipWithError((stage + ": " + r.error).c_str());
            break;
        }
        simulated += static_cast<double>(r.result.steps) * engine::kFixedStep;
    }
    const double wall = bench::nowSeconds() - t0;
    if (wall > 0.0) state.counters["sim_per_wall"] = simulated / wall;
    game::resetStatics();
}

const bool registered = [] {
    for (const auto& s : bench::benchStages()) {
        benchmark::RegisterBenchmark(("BM_StageLoadFirst/" + s.name).c_str(), BM_StageLoadFirst, s.name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_StageLoadAgain/" + s.name).c_str(), BM_StageLoadAgain, s.name)
            ->Unit(benchmark::kMicrosecond);
        if (s.name != "Demo")
            benchmark::RegisterBenchmark(("BM_CheckerReference/" + s.name).c_str(), BM_CheckerReference, s.name)
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
