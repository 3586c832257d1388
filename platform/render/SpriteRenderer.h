#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {

// Draws one sprite centred on its object, turned and scaled with it.
class SpriteRenderer final : public Component {
public:
    Sprite sprite;                         // id of the image; empty draws nothing
    int order = 0;                         // sorting order: higher draws on top
    Vec2 size{1.0f, 1.0f};                 // drawn size before scale, world units, > 0
    Vec2 offset{};                         // of its centre from the object's, in the object's axes, world units
    std::array<float, 4> color{1, 1, 1, 1};  // tint, RGBA 0..1 (not settable from scenes yet)
};

// A fading ribbon behind a moving object.
class TrailRenderer final : public Component {
public:
    bool enabled = true;   // a disabled trail stops growing and fades out
    float time = 0.3f;     // seconds a point of the ribbon lives, > 0
    float width = 0.3f;    // world units at the head, > 0
};

}  // namespace engine
