#pragma once
// Enemies: dynamic bodies the shot knocks about and can push off the stage;
// their shadows; and the launchers that set them moving before the shot.
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Watched.h"
#include "platform/math/Vec.h"
#include "stage/HitPulse.h"

namespace engine {
class AudioSource;
class RigidBody;
class SpriteRenderer;
}  // namespace engine

namespace game {

inline constexpr float kEnemyMaxSpeed = 20.0f;  // world units per second
inline constexpr float kEnemyRestSpeed = 0.1f;  // below this during "play" the enemy stops dead

class EnemyScript final : public HitPulse {
public:
    engine::RigidBody* rigid2d = nullptr;
    engine::Vec2 enemyPos{};  // world position at the beginning of the latest physics step of a fall-off
    float maxSpeed = kEnemyMaxSpeed;
    float minSpeed = kEnemyRestSpeed;
    engine::WriteCount outTimeWrites;  // of enemyOutTime: its shadow sleeps on it
    engine::Watched<float> enemyOutTime{outTimeWrites, 0.0f};  // seconds left of the fall-off; 0 while on the stage

    void start() override;
    void fixedUpdate() override;
    void onTriggerExit(engine::GameObject& other) override;
    void onCollisionEnter(engine::GameObject& other) override;

private:
    // The rare ends of a fixed step, each with the fall-off after it: a
    // speed over the cap, one to stop dead, the fall-off alone.
    [[gnu::noinline]] void capSpeed(engine::Vec2 velocity);
    [[gnu::noinline]] void stopDead();
    [[gnu::noinline]] void fallStep();
    engine::SpriteRenderer* sprite_ = nullptr;
    engine::AudioSource* hitSound_ = nullptr;
};

// On a child of the enemy: holds still against the enemy's drift while it
// falls off, so the body is seen dropping away from its shadow.
class EnemyShadowScript final : public engine::Behaviour {
public:
    EnemyScript* enemyScript = nullptr;

    void start() override;
    void fixedUpdate() override;
};

// --- Launchers: one class per direction, the velocity set on start.

struct LauncherMember {
    const char* name;
    engine::Vec2 velocity;  // world units per second
};

inline constexpr LauncherMember kLaunchers[] = {
    {"EnemyMoveDScript", {0.0f, -5.0f}},
    {"EnemyMoveLScript", {-5.0f, 0.0f}},
    {"EnemyMoveRScript", {5.0f, 0.0f}},
    {"EnemyMoveUScript", {0.0f, 5.0f}},
};

// The start shared by the launchers. The velocity is set, not pushed: any
// mass moves at the table's speed from the first step.
class EnemyLauncherBase : public engine::Behaviour {
public:
    engine::RigidBody* rigid2d = nullptr;

protected:
    void launch(engine::Vec2 velocity);
};

template <std::size_t I>
class EnemyLauncher final : public EnemyLauncherBase {
public:
    static constexpr const LauncherMember& kMember = kLaunchers[I];

    void start() override { launch(kMember.velocity); }
};

using EnemyMoveDScript = EnemyLauncher<0>;
using EnemyMoveLScript = EnemyLauncher<1>;
using EnemyMoveRScript = EnemyLauncher<2>;
using EnemyMoveUScript = EnemyLauncher<3>;

}  // namespace game
