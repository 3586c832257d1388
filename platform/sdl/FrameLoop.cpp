/*
 * Runs the game's main loop: each pass takes input, advances the engine, draws, presents and, when
 * needed, sleeps out the rest of the display period. Events go through handle, which pauses,
 * resumes, resizes, ends the loop or passes input to the view with a time inside the coming frame.
 * While paused_ is set the picture is still redrawn but engine time stands still; resumed_ tells
 * run to restart its clock.
 */
#include "platform/sdl/FrameLoop.h"

#include <algorithm>

#include <SDL.h>

#include "platform/sdl/GameView.h"
#include "platform/sdl/Screen.h"
#include "platform/sdl/SdlAudio.h"

namespace engine::sdl {

namespace {
constexpr Uint32 kPausedWaitMs = 100;  // how often a paused game redraws
// A frame much shorter than the display's period means presenting does not
// wait for the display: the loop paces itself then.
constexpr double kTooFast = 0.6;       // of the display period
constexpr int kFastFramesToPace = 10;  // in a row

class Clock {
public:
    Clock() : frequency_(static_cast<double>(SDL_GetPerformanceFrequency())), last_(SDL_GetPerformanceCounter()) {}
    // Seconds since the last call.
    double lap() {
        // One reading serves as both the end of this lap and the start of the next, so no time is
        // lost between laps.
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last_) / frequency_;
        last_ = now;
        return dt;
    }
    double sinceLap() const { return static_cast<double>(SDL_GetPerformanceCounter() - last_) / frequency_; }

private:
    double frequency_;
    Uint64 last_;
};

bool isPauseEvent(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) return true;
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN);
}

bool isResumeEvent(const SDL_Event& e) {
    if (e.type == SDL_APP_DIDENTERFOREGROUND) return true;
    return e.type == SDL_WINDOWEVENT &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED);
}
}  // namespace

FrameLoop::FrameLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, LoopHooks hooks)
    : engine_(engine), screen_(screen), view_(view), audio_(audio), hooks_(std::move(hooks)) {}

void FrameLoop::setPaused(bool p) {
    // Losing focus and being minimized can both report the same pause; only the first may cancel
    // the pointer and run the extra frame.
    if (p == paused_) return;
    paused_ = p;
    if (p) {
        // A frame of no time hands the cancel to the game at once.
        view_.cancelPointer();
        engine_.frame(0.0f);
    } else {
        resumed_ = true;
    }
    if (audio_) audio_->setPaused(p);
}

// Returns false to end the loop. Resizing and the back key work while paused too; other input is
// then dropped.
bool FrameLoop::handle(const SDL_Event& e, Engine::EventTime at) {
    if (e.type == SDL_QUIT) return false;
    if (isPauseEvent(e)) {
        setPaused(true);
    } else if (isResumeEvent(e)) {
        setPaused(false);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (screen_.refresh()) view_.resized();
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat &&
               (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        if (hooks_.back && hooks_.back()) return false;
    } else if (!paused_) {
        view_.handle(e, at);
    }
    return true;
}

void FrameLoop::run() {
    Clock clock;
    Uint32 frameStartMs = SDL_GetTicks();
    bool pace = !screen_.vsync();
    int fastFrames = 0;
    std::uint64_t frame = 0;
    // The floor of 1 keeps a refresh rate of 0 from dividing by zero; 60 Hz gives about 0.0167 s.
    const double period = 1.0 / std::max(1, screen_.refreshRate());
    for (bool going = true; going;) {
        // With a null event the wait leaves what arrived in the queue, for the poll below to
        // handle.
        if (paused_) SDL_WaitEventTimeout(nullptr, static_cast<int>(kPausedWaitMs));
        // Events since the last frame started fall inside the coming frame.
        const double dt = std::min(static_cast<double>(kMaxFrameTime), paused_ ? 0.0 : clock.lap());
        const Uint32 startMs = SDL_GetTicks();
        const double t0 = engine_.time();
        SDL_Event e;
        while (going && SDL_PollEvent(&e)) {
            const double since =
                static_cast<double>(static_cast<Sint64>(e.common.timestamp) - static_cast<Sint64>(frameStartMs)) / 1000.0;
            // With dt 0.016, an event 5 ms after the previous start lands at t0 + 0.005; one from
            // before that start is clamped to t0.
            going = handle(e, t0 + std::clamp(since, 0.0, dt));
        }
        frameStartMs = startMs;
        if (resumed_) {
            // The time away is not played.
            resumed_ = false;
            clock.lap();
            frameStartMs = SDL_GetTicks();
        }
        if (!going) break;

        if (hooks_.settingsShown) view_.showSettings(hooks_.settingsShown());
        if (!paused_) {
            if (hooks_.beforeFrame) hooks_.beforeFrame(frame);
            engine_.frame(static_cast<float>(dt));
        }
        view_.draw();
        screen_.present();
        if (!paused_) {
            if (hooks_.afterPresent && !hooks_.afterPresent(frame)) break;
            ++frame;
        }

        // Keep to the display's pace when presenting does not.
        const double spent = clock.sinceLap();
        // At 60 Hz a frame under about 10 ms counts as fast, and one slower frame resets the
        // count. Once on, pacing stays on until run returns.
        if (!pace) {
            fastFrames = spent < kTooFast * period ? fastFrames + 1 : 0;
            pace = fastFrames >= kFastFramesToPace;
        }
        // The cast drops the fraction: 4 ms spent of 16.7 sleeps 12 ms.
        if (pace && spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    }
    // The loop can end while paused, which would otherwise leave the audio paused.
    if (audio_) audio_->setPaused(false);
}

void runLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, const LoopHooks& hooks) {
    FrameLoop(engine, screen, view, audio, hooks).run();
}

}  // namespace engine::sdl
