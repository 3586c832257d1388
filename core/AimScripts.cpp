#include "core/AimScripts.h"

#include <algorithm>
#include <cmath>

#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "core/PlayerScript.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

using D = DirectorScript;
using P = PlayerScript;

namespace {
// Only a player at its full scale aims: not one that is falling off.
bool aiming() { return D::mouseDragFlag && P::playerScale.x == 1.0f; }
engine::Vec2 pull() { return D::mouseDownPos - D::mouseDragPos; }

// Only the colour: the pieces' placement is the indicator's own.
void tintByPower(engine::GameObject& o, float pullLength) {
    auto* sprite = o.getComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    float full = fullPull(1.0f, 0.0f);
    if (const engine::GameObject* player = o.engine().findWithTag("Player"))
        if (const auto* body = player->getComponent<engine::RigidBody>()) full = fullPull(body->mass, body->linearDrag);
    const Tint t = powerTint(pullPower(pullLength, full));
    sprite->color[0] = t.r, sprite->color[1] = t.g, sprite->color[2] = t.b;
}
}  // namespace

float fullPull(float mass, float linearDrag) {
    // One step of force F gives F dt / m, which Box2D then damps by
    // 1 / (1 + dt c).
    return kPlayerMaxSpeed * mass * (1.0f + engine::kFixedStep * linearDrag) / (kLaunchForcePerUnit * engine::kFixedStep);
}

float pullPower(float pullLength, float fullPullLength) {
    return fullPullLength > 0.0f ? std::clamp(pullLength / fullPullLength, 0.0f, 1.0f) : 1.0f;
}

Tint powerTint(float power) {
    constexpr Tint kWeak{1.0f, 0.95f, 0.6f}, kStrong{1.0f, 0.55f, 0.15f}, kFull{0.9f, 0.12f, 0.1f};
    if (power >= 1.0f) return kFull;
    auto mix = [](const Tint& a, const Tint& b, float t) {
        return Tint{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
    };
    return mix(kWeak, kStrong, power);
}

void Arrow1Script::update() {
    engine::GameObject& o = gameObject();
    if (aiming()) {
        const engine::Vec2 v = pull();
        o.setPosition(P::playerPos + v / 2.0f);
        o.setRotation(std::atan2(v.y, v.x) * engine::kDegreesPerRadian);
        o.setLocalScale(engine::Vec2{v.length(), 1.0f});
        tintByPower(o, v.length());
    }
    if (P::playerVelocity != 0.0f) engine().destroy(o);
}

void Arrow2Script::update() {
    engine::GameObject& o = gameObject();
    if (aiming()) {
        o.setPosition(P::playerPos + pull());
        o.setLocalScale(engine::Vec2{1.0f, 1.0f});
        tintByPower(o, pull().length());
    }
    if (P::playerVelocity != 0.0f) engine().destroy(o);
}

void PlayerShadowScript::fixedUpdate() {
    // On the stage, nothing to hold against until a fall-off time is written.
    if (P::playerOutTime > 0.0f) shadowDriftStep(gameObject(), P::playerPos.y);
    else sleepStepsUntilMoved(P::outTimeWrites);
}

}  // namespace game
