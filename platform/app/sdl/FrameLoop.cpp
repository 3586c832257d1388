#include "platform/app/sdl/FrameLoop.h"

#include <algorithm>

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app/sdl/GameView.h"
#include "platform/render/sdl/Screen.h"
#include "platform/audio/sdl/SdlAudio.h"

namespace engine::sdl {

namespace {
#ifndef __EMSCRIPTEN__
constexpr Uint32 kPausedWaitMs = 100;  // how often a paused game redraws
// A frame much shorter than the display's period means presenting does not
// wait for the display: the loop paces itself then.
constexpr double kTooFast = 0.6;       // of the display period
constexpr int kFastFramesToPace = 10;  // in a row
#endif

bool isPauseEvent(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) return true;
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN);
}

bool isResumeEvent(const SDL_Event& e) {
    if (e.type == SDL_APP_DIDENTERFOREGROUND) return true;
    // A window made again (a bare display hides and shows it) may never
    // get the focus back: being on screen is enough.
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_EXPOSED);
}

bool isTap(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN; }
}  // namespace

FrameLoop::FrameLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, LoopHooks hooks)
    : engine_(engine), screen_(screen), view_(view), audio_(audio), hooks_(std::move(hooks)) {}

void FrameLoop::setPaused(bool p) {
    if (p == paused_) return;
    paused_ = p;
    view_.showPaused(p);
    if (p) {
        // A frame of no time hands the cancel to the game at once.
        view_.cancelPointer();
        engine_.frame(0.0f);
    } else {
        resumed_ = true;
    }
    if (audio_) audio_->setPaused(p);
}

bool FrameLoop::handle(const SDL_Event& e, Engine::EventTime at) {
    if (e.type == SDL_QUIT) return false;
    if (isPauseEvent(e)) {
        if (hooks_.pauseWhenAway) setPaused(true);
    } else if (isResumeEvent(e) || (paused_ && isTap(e))) {
        setPaused(false);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (screen_.refresh()) view_.resized();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        view_.exposed();
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
               (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        if (hooks_.back && hooks_.back()) return false;
    } else if (!paused_) {
        view_.handle(e, at);
    }
    return true;
}

void FrameLoop::run() {
    while (step()) {
    }
    if (audio_) audio_->setPaused(false);
}

bool FrameLoop::step() {
    const auto seconds = [this](Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(frequency_); };
    if (!started_) {
        started_ = true;
        frequency_ = SDL_GetPerformanceFrequency();
        last_ = SDL_GetPerformanceCounter();
        frameStartMs_ = SDL_GetTicks();
        pace_ = !screen_.vsync();
        period_ = 1.0 / std::max(1, screen_.refreshRate());
    }
#ifndef __EMSCRIPTEN__
    if (paused_) SDL_WaitEventTimeout(nullptr, static_cast<int>(kPausedWaitMs));
#endif
    // Events since the last frame started fall inside the coming frame.
    double dt = 0.0;
    if (!paused_) {
        const Uint64 now = SDL_GetPerformanceCounter();
        dt = std::min(static_cast<double>(kMaxFrameTime), seconds(now - last_));
        last_ = now;
    }
    const Uint32 startMs = SDL_GetTicks();
    const double t0 = engine_.time();
    bool going = true;
    SDL_Event e;
    while (going && SDL_PollEvent(&e)) {
        const double since =
            static_cast<double>(static_cast<Sint64>(e.common.timestamp) - static_cast<Sint64>(frameStartMs_)) / 1000.0;
        going = handle(e, t0 + std::clamp(since, 0.0, dt));
    }
    frameStartMs_ = startMs;
    if (resumed_) {
        // The time away is not played.
        resumed_ = false;
        last_ = SDL_GetPerformanceCounter();
        frameStartMs_ = SDL_GetTicks();
    }
    if (!going) return false;

    if (hooks_.settingsShown) view_.showSettings(hooks_.settingsShown());
    if (!paused_) {
        if (hooks_.beforeFrame) hooks_.beforeFrame(frame_);
        engine_.frame(static_cast<float>(dt));
    }
    view_.draw();
    view_.present();
    if (!paused_) {
        if (hooks_.afterPresent && !hooks_.afterPresent(frame_)) return false;
        ++frame_;
    }

#ifndef __EMSCRIPTEN__
    // Keep to the display's pace when presenting does not.
    const double spent = seconds(SDL_GetPerformanceCounter() - last_);
    if (!pace_) {
        fastFrames_ = spent < kTooFast * period_ ? fastFrames_ + 1 : 0;
        pace_ = fastFrames_ >= kFastFramesToPace;
    }
    if (pace_ && spent < period_) SDL_Delay(static_cast<Uint32>((period_ - spent) * 1000.0));
#endif
    return true;
}

#ifdef __EMSCRIPTEN__

namespace {
struct BrowserLoop {
    std::shared_ptr<void> keep;
    std::unique_ptr<FrameLoop> loop;
};

void browserStep(void* arg) {
    auto* b = static_cast<BrowserLoop*>(arg);
    if (b->loop->step()) return;
    // Nothing more to show: the page keeps its last frame.
    emscripten_cancel_main_loop();
    delete b;
}
}  // namespace

void runLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, const LoopHooks& hooks,
             std::shared_ptr<void> keep) {
    auto* b = new BrowserLoop{std::move(keep), std::make_unique<FrameLoop>(engine, screen, view, audio, hooks)};
    // 0 frames a second: on the browser's animation frames, the display's
    // pace. Not simulating an endless loop: the caller's stack unwinds
    // normally and everything the loop needs lives in b.
    emscripten_set_main_loop_arg(browserStep, b, 0, 0);
}

#else

void runLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, const LoopHooks& hooks,
             std::shared_ptr<void>) {
    FrameLoop(engine, screen, view, audio, hooks).run();
}

#endif

}  // namespace engine::sdl
