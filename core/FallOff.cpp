#include "core/FallOff.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void fallOffSequenceStep(engine::GameObject& o, engine::RigidBody& body, engine::SpriteRenderer& sprite,
                         engine::TrailRenderer* trail, engine::Watched<float>& outTime) {
    if (outTime > kFallOffEnd) {
        // Called from physics steps only, whose time is the fixed step.
        constexpr float dt = engine::kFixedStep;
        outTime -= dt;
        const engine::Vec3 s = o.localScale();
        const engine::Vec3 p = o.position();
        o.setLocalScaleAndPosition(engine::Vec2{s.x - kFallOffRate * dt, s.y - kFallOffRate * dt},
                                   engine::Vec2{p.x + kFallOffRate * dt, p.y - kFallOffRate * dt});
        sprite.order = kFallenSortingOrder;
        body.setDrag(kFallenDrag);
        if (trail) trail->enabled = false;
        // Physics compares the layer, not its writes: written again on
        // every step of the fall it would only move the count.
        if (o.layer.get() != kFallenLayerIndex) o.layer = kFallenLayerIndex;
    }
    if (outTime < kFallOffEnd) outTime = 0.0f;
}

void shadowDriftStep(engine::GameObject& shadow, float bodyY) {
    constexpr float dt = engine::kFixedStep;
    const engine::Vec3 p = shadow.position();
    if (bodyY - p.y > 0.0f)
        shadow.setPosition(engine::Vec2{p.x - kFallOffRate * dt, p.y + kFallOffRate * dt});
}

}  // namespace game
