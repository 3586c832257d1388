/*
 * Maps points between view pixels and world units through the view's centre, each direction
 * undoing the other up to rounding.
 */
#include "platform/render/Camera.h"

#include "platform/engine/GameObject.h"

namespace engine {

Vec2 Camera::screenToWorld(Vec2 px, Vec2 screen) const {
    const Vec3 c = gameObject().position();
    const float ppu = pixelsPerUnit(screen);
    // With 100 pixels per unit and a 1400-high view, pixel y 0 lies 7 units above the object.
    return {c.x + (px.x - screen.x * 0.5f) / ppu, c.y + (screen.y * 0.5f - px.y) / ppu};
}

Vec2 Camera::worldToScreen(Vec2 w, Vec2 screen) const {
    const Vec3 c = gameObject().position();
    const float ppu = pixelsPerUnit(screen);
    return {screen.x * 0.5f + (w.x - c.x) * ppu, screen.y * 0.5f - (w.y - c.y) * ppu};
}

}  // namespace engine
