#include "stage/HitPulse.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace game {

void HitPulse::takeStartScale() { startScale = gameObject().localScale().xy(); }

void HitPulse::pulse() {
    for (const PulseCall& c : kPulseCalls) engine().invoke(*this, c.method, c.delay);
}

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
