/*
 * Schedules the pulse's delayed calls, which change the object's local scale in steps and then
 * restore it.
 */
#include "stage/HitPulse.h"

#include "platform/engine/GameObject.h"

namespace game {

// Needed before the first pulse: otherwise ScaleEnd would set a zero scale.
void HitPulse::takeStartScale() { startScale = gameObject().localScale().xy(); }

void HitPulse::pulse() { engine().invoke(*this, kPulseCalls); }

void HitPulse::ScaleUp() {
    const engine::Vec3 s = gameObject().localScale();
    gameObject().setLocalScale(engine::Vec2{s.x + kPulseStep, s.y + kPulseStep});
}

void HitPulse::ScaleDown() {
    const engine::Vec3 s = gameObject().localScale();
    gameObject().setLocalScale(engine::Vec2{s.x - kPulseStep, s.y - kPulseStep});
}

void HitPulse::ScaleEnd() { gameObject().setLocalScale(startScale); }

}  // namespace game
