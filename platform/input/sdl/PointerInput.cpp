/*
 * Turns SDL mouse and finger events into one gesture at a time and passes it to the engine.
 * handle() filters the events by source_, which press() sets and release() or cancel() clears, so
 * moves and releases count only from the pointer that holds the gesture. toGame_ is settled at the
 * press and decides whether the rest of the gesture reaches the engine.
 */
#include "platform/input/sdl/PointerInput.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

namespace engine::sdl {

namespace {
// At 0.25 across a window 800 wide this gives x 200, so fingers and mouse share the code below.
Vec2 fingerPoint(const SDL_TouchFingerEvent& f, const Letterbox& box) {
    // Touch positions are fractions of the window.
    return {f.x * box.windowSize().x, f.y * box.windowSize().y};
}
}  // namespace

bool PointerInput::handle(const SDL_Event& e, const Letterbox& box, Engine::EventTime at) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // True means the event was a pointer's, even when it is ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            if (source_ == Source::None)
                press({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, box, Source::Mouse, at);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && source_ == Source::Mouse)
                move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, box, at);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && source_ == Source::Mouse)
                release({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, box, at);
            return true;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::None) return true;
            // Kept so that another finger's motion or lifting cannot move or end this gesture.
            finger_ = e.tfinger.fingerId;
            press(fingerPoint(e.tfinger, box), box, Source::Finger, at);
            return true;
        case SDL_FINGERMOTION:
            if (source_ == Source::Finger && e.tfinger.touchId != SDL_MOUSE_TOUCHID && e.tfinger.fingerId == finger_)
                move(fingerPoint(e.tfinger, box), box, at);
            return true;
        case SDL_FINGERUP:
            if (source_ == Source::Finger && e.tfinger.touchId != SDL_MOUSE_TOUCHID && e.tfinger.fingerId == finger_)
                release(fingerPoint(e.tfinger, box), box, at);
            return true;
        default:
            return false;
    }
}

void PointerInput::press(Vec2 p, const Letterbox& box, Source source, Engine::EventTime at) {
    const std::optional<Vec2> view = box.hit(p);
    // source_ stays None, so the rest of this gesture is ignored and another press can start one.
    if (!view) return;  // a bar: nothing is there to press
    source_ = source;
    // A claimed press still holds source_, which keeps the other pointer out until it is released.
    toGame_ = !(claim_ && claim_(*view));
    if (toGame_) engine_.pointerPressScreen(*view, at);
}

void PointerInput::move(Vec2 p, const Letterbox& box, Engine::EventTime at) {
    if (toGame_) engine_.pointerMoveScreen(box.toView(p), at);
}

void PointerInput::release(Vec2 p, const Letterbox& box, Engine::EventTime at) {
    if (toGame_) engine_.pointerReleaseScreen(box.toView(p), at);
    source_ = Source::None;
    toGame_ = false;
}

// With source_ cleared, the dropped gesture's later motion and release events fail the checks in
// handle().
void PointerInput::cancel() {
    if (toGame_) engine_.pointerCancel();
    source_ = Source::None;
    toGame_ = false;
}

}  // namespace engine::sdl
