#pragma once
// How stage pieces react to the shot: bounce panels (and bumpers) pulse when
// anything strikes them, a penguin slides far once the player has hit it,
// and a cat is pulled towards the moving player.
#include "platform/engine/Component.h"
#include "stage/HitPulse.h"

namespace engine {
class RigidBody;
}

namespace game {

inline constexpr float kPenguinHitDrag = 0.5f;  // linear drag after the player's hit, 1/s
inline constexpr float kCatPull = 3.0f;         // force per world unit of distance to the player

// The bounce sound is the player's (it hits a "Panel"); the panel only pulses.
class PanelScript final : public HitPulse {
public:
    void start() override;
    void onCollisionEnter(engine::GameObject& other) override;
};

class PenguinScript final : public engine::Behaviour {
public:
    void onCollisionEnter(engine::GameObject& other) override;
};

class CatScript final : public engine::Behaviour {
public:
    engine::RigidBody* rigid2d = nullptr;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
