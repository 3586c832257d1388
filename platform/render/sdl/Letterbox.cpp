/*
 * Fits a view of the given shape into the output once, at construction; the mappings then scale a
 * window point to output pixels and take off the view's corner.
 */
#include "platform/render/sdl/Letterbox.h"

#include <cmath>

namespace engine::sdl {

Letterbox::Letterbox(Vec2 window, Vec2 output, float aspect) : window_(window) {
    const int ow = static_cast<int>(output.x), oh = static_cast<int>(output.y);
    // Guards the divisions below. The view then stays empty, so hit() finds nothing.
    if (ow <= 0 || oh <= 0 || window.x <= 0.0f || window.y <= 0.0f) return;
    ratio_ = {output.x / window.x, output.y / window.y};
    if (static_cast<float>(ow) > static_cast<float>(oh) * aspect) {
        // Wider than the view: bars left and right.
        view_.h = oh;
        // A 1920x1080 output at 9:16 gives 607.5, rounded to 608, leaving bars of 656.
        view_.w = static_cast<int>(std::lround(static_cast<float>(oh) * aspect));
    } else {
        view_.w = ow;
        view_.h = static_cast<int>(std::lround(static_cast<float>(ow) / aspect));
    }
    view_.x = (ow - view_.w) / 2;
    view_.y = (oh - view_.h) / 2;
}

Vec2 Letterbox::toView(Vec2 p) const {
    return {p.x * ratio_.x - static_cast<float>(view_.x), p.y * ratio_.y - static_cast<float>(view_.y)};
}

std::optional<Vec2> Letterbox::hit(Vec2 p) const {
    const Vec2 v = toView(p);
    if (v.x < 0.0f || v.y < 0.0f || v.x >= static_cast<float>(view_.w) || v.y >= static_cast<float>(view_.h))
        return std::nullopt;
    return v;
}

}  // namespace engine::sdl
