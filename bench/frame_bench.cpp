// The cost of a frame as the player sees it: every frame of every stage's
// reference shot, from the stage's start through the clear or the miss
// (confetti, the result overlay) to a second after the overlay is up, and
// five seconds of the menu. A frame is the engine's frame of 1/60 s and,
// drawn, the picture at 720x1280 by SDL's software renderer (the banner
// and the front end's layers included) and its present. One core: the
// engine and the software renderer run on the calling thread only.
//
// Each shot is played once to read its images (a first sight of a sprite
// loads it; loading is the load benchmarks'), then three times timed, frame
// by frame in the calling thread's CPU time; a frame's cost is its
// cheapest of the three (the plays are the same to the bit), which keeps
// other programs' noise out of the worst frame.
//
// Counters (milliseconds): median, p99 and worst over all frames; the
// label names the worst frame's scene and number and how it was drawn.
// Drawn: how many frames were drawn whole (whole_frames), how many by
// moving the kept picture with the camera (moved_frames), how many took
// over 1.5 ms (over_1.5ms) and of those how many were drawn whole for the
// changed rectangles covering most of the view (over_share) or for any
// other reason (over_other_whole). With PULLSHOT_SLOW_FRAMES set, each
// frame over 1.5 ms is written to the standard error: scene, frame, ms,
// drawn whole and why (Redraw::Whole), moved, made from the picture under
// the sheet or the confetti, pixels, rectangles, draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

#if PULLSHOT_HAVE_FRONTEND
#include "platform/ads/LocalAdNetwork.h"
#include "platform/app/sdl/Session.h"
#endif

namespace {

constexpr float kFrameRate = 60.0f;  // frames per second
constexpr int kFramesAfter = 60;     // frames played on once the overlay is up
constexpr int kMenuFrames = 300;     // frames of the menu
constexpr int kTimedPlays = 3;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr double kSlowFrame = 1.5e-3;  // seconds: the frame goal

// How a frame was drawn (the same in every play of a scene).
struct Drawn {
    bool whole = false;
    bool share = false;  // whole because the changed rectangles covered most of the view
    bool moved = false;  // the kept picture moved with the camera
    bool under = false;  // made from the kept picture under the sheet or the confetti
    std::int64_t pixels = 0;
    int why = 0, rects = 0, ops = 0;
};

// The frames of one scene's play: its name and each frame's cost.
struct Play {
    std::string scene;
    std::vector<double> cost;
    std::vector<Drawn> drawn;
};

// Plays a scene (a stage with its reference shot, or the menu) from its
// start, calling frame(engine) for every frame, which runs and times it.
template <class Frame>
bool playScene(engine::Engine& e, const std::string& scene, Frame&& frame) {
    if (!bench::enterScene(e, scene)) return false;
    if (scene == "Menu") {
        for (int i = 0; i < kMenuFrames; ++i) frame(e);
        return true;
    }
    game::SimulationOptions opt;
    opt.frameRate = kFrameRate;
    opt.runFrame = [&](engine::Engine& eng, float) { frame(eng); };
    game::playShot(e, bench::referenceShot(e, scene), opt);
    for (int i = 0; i < kFramesAfter; ++i) frame(e);
    return true;
}

std::vector<std::string> scenesPlayed() {
    std::vector<std::string> out;
    for (int n = 1; n <= game::kStageCount; ++n) out.push_back(game::stageSceneName(n));
    out.push_back("Menu");
    return out;
}

// Runs each scene's plays; run(engine) is one frame, drawn() tells how it
// was drawn.
template <class Run, class Describe>
void measure(benchmark::State& state, engine::Engine& e, Run&& run, Describe&& drawn) {
    std::vector<Play> plays;
    for (const std::string& scene : scenesPlayed()) {
        Play best{scene, {}, {}};
        for (int k = 0; k <= kTimedPlays; ++k) {
            std::vector<double> cost;
            std::vector<Drawn> how;
            const bool ok = playScene(e, scene, [&](engine::Engine& eng) {
                const double t0 = threadSeconds();
                run(eng);
                cost.push_back(threadSeconds() - t0);
                how.push_back(drawn());
            });
            if (!ok) {
                state.SkipWithError(("cannot load " + scene).c_str());
                return;
            }
            if (k == 0) continue;  // the images are read
            if (best.cost.empty()) best.cost = cost, best.drawn = how;
            for (std::size_t i = 0; i < best.cost.size() && i < cost.size(); ++i)
                best.cost[i] = std::min(best.cost[i], cost[i]);
        }
        plays.push_back(std::move(best));
    }
    std::vector<double> all;
    std::string worstAt;
    double worst = -1.0;
    int whole = 0, moved = 0, slow = 0, slowShare = 0, slowWhole = 0;
    for (const Play& p : plays)
        for (std::size_t i = 0; i < p.cost.size(); ++i) {
            all.push_back(p.cost[i]);
            const Drawn d = i < p.drawn.size() ? p.drawn[i] : Drawn{};
            whole += d.whole, moved += d.moved;
            if (p.cost[i] > kSlowFrame) ++slow, slowShare += d.share, slowWhole += d.whole && !d.share;
            if (std::getenv("PULLSHOT_SLOW_FRAMES") && p.cost[i] > kSlowFrame)
                std::fprintf(stderr, "SLOW %s %zu %.3f whole=%d why=%d moved=%d under=%d px=%lld rects=%d ops=%d\n",
                             p.scene.c_str(), i, p.cost[i] * 1e3, d.whole, d.why, d.moved, d.under,
                             static_cast<long long>(d.pixels), d.rects, d.ops);
            if (p.cost[i] > worst) {
                worst = p.cost[i];
                worstAt = p.scene + " frame " + std::to_string(i) +
                          (d.whole ? (d.share ? " (whole: most of the view changed)" : " (whole)")
                                   : " (" + std::to_string(d.pixels) + " px" + (d.moved ? ", moved)" : ")"));
            }
        }
    if (all.empty()) return;
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all[std::min(all.size() - 1, static_cast<std::size_t>(q * static_cast<double>(all.size())))]; };
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["frames"] = static_cast<double>(all.size());
    state.counters["whole_frames"] = whole;
    state.counters["moved_frames"] = moved;
    state.counters["over_1.5ms"] = slow;
    state.counters["over_share"] = slowShare;
    state.counters["over_other_whole"] = slowWhole;
    state.SetLabel("worst: " + worstAt);
}

#if PULLSHOT_HAVE_FRONTEND
void BM_FrameShots(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    game::resetStatics();
    engine::sdl::SessionOptions opt;
    opt.offscreen = true;
    opt.size = engine::sdl::kOffscreenSize;
    opt.sound = false;
    opt.saveProgress = false;
    opt.builtScenes = PULLSHOT_SCENES_DIR;
    opt.builtAssets = PULLSHOT_ASSETS_DIR;
    std::string err;
    auto session = engine::sdl::Session::open(game::registry(), opt, std::cerr, &err);
    if (!session || !game::boot(session->engine(), &err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    engine::sdl::Session& s = *session;
    auto run = [&](engine::Engine& e) {
        if (engine::LocalAdNetwork* ads = s.ads()) ads->poll();
        e.frame(1.0f / kFrameRate);
        if (draw) {
            s.view().draw();
            s.screen().present();
        }
    };
    // The banner is up before anything is timed.
    const double until = bench::nowSeconds() + 5.0;
    while (s.ads() && !s.ads()->bannerShown() && bench::nowSeconds() < until) run(s.engine());
    auto drawn = [&] {
        const auto& st = s.view().redraw().stats();
        Drawn d;
        if (!draw) return d;
        d.whole = st.whole;
        d.share = st.why == engine::sdl::Redraw::Whole::kShare;
        d.moved = st.moved.x != 0 || st.moved.y != 0;
        d.under = st.fromUnder;
        d.pixels = st.pixels;
        d.why = static_cast<int>(st.why);
        d.rects = st.rectangles;
        d.ops = st.ops;
        return d;
    };
    for (auto _ : state) measure(state, s.engine(), run, drawn);
    game::resetStatics();
}
BENCHMARK(BM_FrameShots)->ArgName("drawing")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

// The engine alone, with no front end at all.
void BM_FrameShotsHeadless(benchmark::State& state) {
    auto e = bench::bootedEngine();
    if (!e) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    for (auto _ : state) measure(state, *e, [](engine::Engine& eng) { eng.frame(1.0f / kFrameRate); }, [] { return Drawn{}; });
    game::resetStatics();
}
BENCHMARK(BM_FrameShotsHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
