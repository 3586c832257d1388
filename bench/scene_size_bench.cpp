// A scene of N plain objects: read, parsed, built, then replaced by an
// empty scene (every object freed). Loading and freeing take time in
// proportion to N; past the object limit the scene is refused at once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/Game.h"
#include "platform/engine/Engine.h"

namespace {

namespace fs = std::filesystem;

// A folder holding "Plain.json" with n objects and an empty "Empty.json".
fs::path plainScene(long n) {
    const fs::path dir = fs::temp_directory_path() / ("pullshot-bench-plain-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    fs::create_directories(dir);
    std::ofstream out(dir / "Plain.json");
    out << R"({"objects": [)";
    for (long i = 0; i < n; ++i) out << (i ? "," : "") << R"({"name": "o)" << i << R"(", "position": [1, 2]})";
    out << "]}";
    std::ofstream(dir / "Empty.json") << R"({"objects": []})";
    return dir;
}

void BM_PlainObjectsLoadAndFree(benchmark::State& state) {
    const fs::path dir = plainScene(state.range(0));
    engine::EngineConfig config;
    config.scenesDir = dir;
    std::string err;
    bool loaded = false;
    for (auto _ : state) {
        // A new engine each time, so the file is read and parsed again.
        engine::Engine e(game::registry(), config);
        loaded = e.loadSceneNow("Plain", engine::LoadMode::Replace, &err);
        e.loadSceneNow("Empty", engine::LoadMode::Replace, nullptr);
    }
    state.SetLabel(loaded ? "loaded" : "refused: " + err.substr(err.find(": ") + 2));
    state.counters["objects"] = static_cast<double>(state.range(0));
    fs::remove_all(dir);
}
BENCHMARK(BM_PlainObjectsLoadAndFree)
    ->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
