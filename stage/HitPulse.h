#pragma once
// The short scale pulse of a struck body: two steps up, two down, then back
// to the scale it started with, as five delayed calls over 0.1 s. Written
// once for the enemy and the panel.
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/math/Vec.h"

namespace game {

inline constexpr float kPulseStep = 0.05f;  // scale added or taken per call, each axis

class HitPulse : public engine::Behaviour {
public:
    engine::Vec2 startScale{};  // local scale restored at the end of every pulse

    void ScaleUp();
    void ScaleDown();
    void ScaleEnd();

protected:
    void takeStartScale();
    // Overlapping pulses interleave their calls; the last hit's ScaleEnd is
    // always the last call, so the body ends at its start scale.
    void pulse();
};

// Seconds after the hit, and the method itself: a hit looks up no name.
inline constexpr engine::Engine::DelayedCall kPulseCalls[] = {
    {0.02f, &engine::callMethod<HitPulse, &HitPulse::ScaleUp>},
    {0.04f, &engine::callMethod<HitPulse, &HitPulse::ScaleUp>},
    {0.06f, &engine::callMethod<HitPulse, &HitPulse::ScaleDown>},
    {0.08f, &engine::callMethod<HitPulse, &HitPulse::ScaleDown>},
    {0.1f, &engine::callMethod<HitPulse, &HitPulse::ScaleEnd>},
};

// Registers the pulse's delayed-call targets on a behaviour that pulses.
template <class T>
void addPulseMethods(engine::TypeBuilder<T> type) {
    type.template method<&T::ScaleUp>("ScaleUp")
        .template method<&T::ScaleDown>("ScaleDown")
        .template method<&T::ScaleEnd>("ScaleEnd");
}

}  // namespace game
