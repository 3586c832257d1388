#pragma once
// The window's frame loop: SDL's events, one engine frame of the real time
// that has passed, drawing, presenting at the display's pace. Pointer
// events carry the time they happened at, so the engine handles each at
// its own physics step. When the app loses focus or goes to the background
// the simulation pauses, a drag under way is cancelled and the sound
// pauses, and the view says so, until it is shown, exposed or focused
// again, or tapped (the tap goes no further).
#include <cstdint>
#include <functional>
#include <memory>

#include <SDL_events.h>

#include "platform/engine/Engine.h"

namespace engine::sdl {

class GameView;
class Screen;
class SdlAudio;

struct LoopHooks {
    // Escape, or Android's back button: true to leave the loop.
    std::function<bool()> back;
    // Whether the settings switches show this frame.
    std::function<bool()> settingsShown;
    // Before the engine frame with this index (from 0).
    std::function<void(std::uint64_t frame)> beforeFrame;
    // After that frame was presented: false to leave the loop.
    std::function<bool(std::uint64_t frame)> afterPresent;
    // Whether losing focus pauses: not for scripted runs, which play on
    // unwatched and end.
    bool pauseWhenAway = true;
};

class FrameLoop {
public:
    FrameLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, LoopHooks hooks);

    // Runs until the window is closed or a hook says so.
    void run();
    // One frame: events, the engine frame, drawing and presenting; false
    // once the loop is to end. Waits only natively (paused, or pacing).
    bool step();

    // One event of SDL that happened at this engine time; false once the
    // loop is to end.
    bool handle(const SDL_Event& event, Engine::EventTime at);
    bool paused() const { return paused_; }
    void setPaused(bool paused);

private:
    Engine& engine_;
    Screen& screen_;
    GameView& view_;
    SdlAudio* audio_;
    LoopHooks hooks_;
    bool paused_ = false;
    bool resumed_ = false;  // the clock starts again from the resume
    // Between steps.
    bool started_ = false;
    Uint64 frequency_ = 1, last_ = 0;  // performance counter at the last frame's start
    Uint32 frameStartMs_ = 0;
    bool pace_ = false;
    int fastFrames_ = 0;
    std::uint64_t frame_ = 0;
    double period_ = 1.0 / 60.0;
};

// The same, as one call. Natively it returns when the loop ends. In the
// browser it hands the loop to the page, which calls a step on every
// animation frame, and returns at once: whatever the hooks use must then
// outlive the call (keep holds it for as long as the loop runs).
void runLoop(Engine& engine, Screen& screen, GameView& view, SdlAudio* audio, const LoopHooks& hooks,
             std::shared_ptr<void> keep = {});

}  // namespace engine::sdl
