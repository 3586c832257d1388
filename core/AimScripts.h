#pragma once
// The aim indicator, shown while the player drags: a shaft from the player
// along the pull and a tip at its end; both go for good once the player
// moves. And the player's shadow, which holds still against the player's
// drift while it falls off.
#include "platform/engine/Component.h"

namespace game {

// The pull at which the launch reaches the player's top speed: pulling
// further adds nothing. With the player's mass and drag, as the launch's
// one step of force and Box2D's damping give it (about 2.56 units).
float fullPull(float mass, float linearDrag);

// The launch strength a pull gives, 0 to 1 at the full pull.
float pullPower(float pullLength, float fullPullLength);

// The power cue: the indicator's tint, from a pale yellow through orange
// to a deep red once the pull is full. RGB 0..1.
struct Tint {
    float r, g, b;
};
Tint powerTint(float power);

// The shaft: a sprite one unit long with its pivot at its centre, so that
// scaled to the pull's length it reaches from the player to the tip. Both
// pieces are tinted by the launch strength (the power cue).
class Arrow1Script final : public engine::Behaviour {
public:
    void update() override;
};

// The tip; its rotation is never changed.
class Arrow2Script final : public engine::Behaviour {
public:
    void update() override;
};

class PlayerShadowScript final : public engine::Behaviour {
public:
    void fixedUpdate() override;
};

}  // namespace game
