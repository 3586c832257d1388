#include "stage/Rotators.h"

#include "platform/engine/Engine.h"

namespace game {

void StopAndGoRotatorBase::step(float degreesPerSecond) {
    // A physics step's time is the fixed step, known here without asking.
    constexpr float dt = engine::kFixedStep;
    time += dt;
    if (time <= kTurnTime) gameObject().rotate(degreesPerSecond * dt);
    if (time >= kCycleTime) time = 0.0f;
}

}  // namespace game
