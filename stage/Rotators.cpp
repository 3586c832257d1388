#include "stage/Rotators.h"

#include "platform/engine/Engine.h"

namespace game {

void StopAndGoRotatorBase::step(float degreesPerSecond) {
    const float dt = engine().deltaTime();
    time += dt;
    if (time <= kTurnTime) gameObject().rotate(degreesPerSecond * dt);
    if (time >= kCycleTime) time = 0.0f;
}

}  // namespace game
