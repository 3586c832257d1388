#pragma once
// Where the 9:16 view sits in a window of any shape: as large as fits,
// centred, with bars on the other two sides. Mouse and touch positions both
// reach the view through the one mapping here, so a press in a bar hits
// nothing whatever device made it.
#include <optional>

#include "platform/math/Vec.h"

namespace engine::sdl {

constexpr float kViewAspect = 9.0f / 16.0f;  // width over height

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // output pixels
    bool operator==(const PixelRect&) const = default;
};

class Letterbox {
public:
    Letterbox() = default;
    // window: the window's size in window points, the unit of mouse
    // positions; output: its size in drawable pixels, larger on high-DPI
    // screens, where the view is drawn at full resolution.
    Letterbox(Vec2 window, Vec2 output, float aspect = kViewAspect);

    // The view in output pixels.
    const PixelRect& view() const { return view_; }
    Vec2 viewSize() const { return {static_cast<float>(view_.w), static_cast<float>(view_.h)}; }

    // A window point in pixels of the view (origin at its top left corner),
    // also outside it: a drag under way goes on over the bars.
    Vec2 toView(Vec2 windowPoint) const;
    // A window point that lies on the view, in its pixels; nothing for a
    // point in a bar or off the window.
    std::optional<Vec2> hit(Vec2 windowPoint) const;
    // Output pixels per window point (1 on ordinary screens).
    Vec2 pixelRatio() const { return ratio_; }
    Vec2 windowSize() const { return window_; }

private:
    Vec2 window_{};
    PixelRect view_;
    Vec2 ratio_{1.0f, 1.0f};
};

}  // namespace engine::sdl
