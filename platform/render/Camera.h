#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace engine {

// An orthographic camera looking down the z axis at its object's x and y.
class Camera final : public Component {
public:
    float orthographicSize = 7.0f;  // half the visible height, world units, > 0
    bool main = true;               // the camera pointer input and drawing use

    // Screen pixels have their origin at the top left, y down; screen is the
    // size of the view in pixels.
    Vec2 screenToWorld(Vec2 pixel, Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world, Vec2 screen) const;
    float pixelsPerUnit(Vec2 screen) const { return screen.y / (2.0f * orthographicSize); }
};

}  // namespace engine
