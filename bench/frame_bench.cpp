// CPU time of one frame on the busiest stage (the one with the most
// objects), with its reference shot played over and over, each time on to
// a second and a half of the clear card with its confetti: the engine's
// frame of 1/60 s alone, and with drawing at 720x1280 by SDL's software
// renderer. One core: the engine and the software renderer run on the
// calling thread only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLibrary.h"

#if PULLSHOT_HAVE_FRONTEND
#include "platform/input/sdl/ScriptedPointer.h"
#include "platform/app/sdl/Session.h"
#endif

namespace {

constexpr float kFrameRate = 60.0f;   // frames per second
constexpr int kMaxShotFrames = 600;   // a shot that decides nothing is played again after this
constexpr int kCardFrames = 90;       // frames of the result card (its ease, the confetti) before the next shot

// The stage with the most objects once loaded, with its reference shot.
struct Busiest {
    int stage = 1;
    std::size_t objects = 0;
};

const Busiest& busiest() {
    static const Busiest b = [] {
        Busiest best;
        for (int n = 1; n <= game::kStageCount; ++n) {
            game::resetStatics();
            engine::Engine e(game::registry());
            if (!game::boot(e) || !game::enterStage(e, n)) continue;
            if (!e.scenes().scene(game::stageSceneName(n)).shot) continue;
            if (e.objects().size() > best.objects) best = {n, e.objects().size()};
        }
        std::cerr << "busiest stage: Stage" << best.stage << " (" << best.objects << " objects)\n";
        return best;
    }();
    return b;
}

// Plays the stage's reference shot frame by frame, from the stage's start
// again when it is over.
class ShotLoop {
public:
    explicit ShotLoop(engine::Engine& e) : e_(e) {}

    int shots() const { return shots_; }

    void frame(benchmark::State& state) {
        const std::string& status = game::DirectorScript::stageStatus;
        const bool card = status == game::kClearPlay || status == game::kMissPlay;
        cardFrames_ = card ? cardFrames_ + 1 : 0;
        if (frame_ < 0 || frame_ >= kMaxShotFrames || cardFrames_ > kCardFrames) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        const float t = static_cast<float>(frame_) / kFrameRate;
        const float pressAt = std::max(0.0f, shot_.releaseAt - game::kDragDuration);
        if (!pressed_ && t >= pressAt) {
            e_.pointerPress(player_);
            pressed_ = true;
        }
        if (pressed_ && !released_ && t >= shot_.releaseAt) {
            e_.pointerMove(player_ + shot_.drag);
            e_.pointerRelease(player_ + shot_.drag);
            released_ = true;
        } else if (pressed_ && !released_) {
            const float share = (t - pressAt) / std::max(1e-3f, shot_.releaseAt - pressAt);
            e_.pointerMove(player_ + shot_.drag * share);
        }
        e_.frame(1.0f / kFrameRate);
        ++frame_;
    }

private:
    void restart() {
        const int n = busiest().stage;
        game::enterStage(e_, n);
        const auto& desc = e_.scenes().scene(game::stageSceneName(n));
        shot_ = desc.shot.value_or(engine::ShotDesc{});
        const engine::GameObject* p = e_.findWithTag("Player");
        player_ = p ? p->position().xy() : engine::Vec2{};
        frame_ = 0;
        cardFrames_ = 0;
        pressed_ = released_ = false;
        ++shots_;
    }

    engine::Engine& e_;
    engine::ShotDesc shot_;
    engine::Vec2 player_;
    int frame_ = -1;
    int cardFrames_ = 0;  // since the result card came in
    int shots_ = 0;
    bool pressed_ = false, released_ = false;
};

// Shows that the frames are real ones: physics steps per frame (0.83 at
// 60 frames a second) and how many times the shot was played.
void report(benchmark::State& state, std::uint64_t steps, int shots) {
    state.counters["steps/frame"] = static_cast<double>(steps) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["shots"] = shots;
}

#if PULLSHOT_HAVE_FRONTEND
void BM_Frame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    busiest();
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
    ShotLoop loop(session->engine());
    const std::uint64_t steps = session->engine().stepCount();
    for (auto _ : state) {
        loop.frame(state);
        if (draw) session->view().draw();
    }
    report(state, session->engine().stepCount() - steps, loop.shots());
    state.SetLabel("Stage" + std::to_string(busiest().stage) + (draw ? ", software drawing 720x1280" : ", no drawing"));
}
BENCHMARK(BM_Frame)->ArgName("drawing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

// The engine alone, with no front end at all.
void BM_FrameHeadless(benchmark::State& state) {
    busiest();
    game::resetStatics();
    engine::Engine e(game::registry());
    if (!game::boot(e)) {
        state.SkipWithError("the first scene did not load");
        return;
    }
    ShotLoop loop(e);
    const std::uint64_t steps = e.stepCount();
    for (auto _ : state) loop.frame(state);
    report(state, e.stepCount() - steps, loop.shots());
    state.SetLabel("Stage" + std::to_string(busiest().stage));
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
