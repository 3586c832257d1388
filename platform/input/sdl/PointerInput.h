#pragma once
// Mouse and touch as one pointer: whichever of them presses first owns the
// gesture until it is released; a second finger, or the mouse during a
// touch, is ignored. SDL's mouse events made up from touches (and touches
// made up from the mouse) are dropped, so a press never arrives twice.
#include <cstdint>
#include <functional>

#include <SDL_events.h>

#include "platform/engine/Engine.h"
#include "platform/render/sdl/Letterbox.h"

namespace engine::sdl {

class PointerInput {
public:
    // A layer drawn over the game (the ad, the settings toggle) may claim a
    // press at a pixel of the view: that whole gesture then stays away from
    // the game.
    using PressClaim = std::function<bool(Vec2 viewPixel)>;

    explicit PointerInput(Engine& engine) : engine_(engine) {}
    void setPressClaim(PressClaim claim) { claim_ = std::move(claim); }

    // Takes a mouse or touch event of SDL and hands it to the game with the
    // engine time it happened at; false for any other event.
    bool handle(const SDL_Event& event, const Letterbox& box, Engine::EventTime at = {});
    // The app lost focus or went to the background: a gesture under way is
    // dropped, and its release will not count.
    void cancel();
    bool active() const { return source_ != Source::None; }

private:
    enum class Source { None, Mouse, Finger };
    void press(Vec2 windowPoint, const Letterbox& box, Source source, Engine::EventTime at);
    void move(Vec2 windowPoint, const Letterbox& box, Engine::EventTime at);
    void release(Vec2 windowPoint, const Letterbox& box, Engine::EventTime at);

    Engine& engine_;
    PressClaim claim_;
    Source source_ = Source::None;
    std::int64_t finger_ = 0;
    bool toGame_ = false;  // the gesture under way reaches the game
};

}  // namespace engine::sdl
