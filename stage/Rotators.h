#pragma once
// Rotators: spin their object in place, every physics step, whatever touches
// it. Steady ones turn a fixed angle per step; stop-and-go ones turn for the
// first second of every two and rest for the other. L turns counter-clockwise.
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace game {

struct SteadyRotatorMember {
    const char* name;
    float degreesPerStep;  // per physics step, not per second
};

inline constexpr SteadyRotatorMember kSteadyRotators[] = {
    {"RotateLScript", 1.0f},
    {"RotateLSlowScript", 0.25f},
    {"RotateRScript", -1.0f},
    {"RotateRSlowScript", -0.25f},
};

struct StopAndGoRotatorMember {
    const char* name;
    float degreesPerSecond;  // while turning
};

inline constexpr StopAndGoRotatorMember kStopAndGoRotators[] = {
    {"RotateLStopScript", 90.0f},
    {"RotateRStopScript", -90.0f},
};

inline constexpr float kTurnTime = 1.0f;   // seconds of turning at the start of each cycle
inline constexpr float kCycleTime = 2.0f;  // seconds of a whole cycle

template <std::size_t I>
class SteadyRotator final : public engine::Behaviour {
public:
    static constexpr const SteadyRotatorMember& kMember = kSteadyRotators[I];

    void fixedUpdate() override { gameObject().rotate(kMember.degreesPerStep); }
};

// The step shared by the stop-and-go rotators.
class StopAndGoRotatorBase : public engine::Behaviour {
public:
    float time = 0.0f;  // seconds into the cycle

protected:
    void step(float degreesPerSecond);
};

template <std::size_t I>
class StopAndGoRotator final : public StopAndGoRotatorBase {
public:
    static constexpr const StopAndGoRotatorMember& kMember = kStopAndGoRotators[I];

    void fixedUpdate() override { step(kMember.degreesPerSecond); }
};

using RotateLScript = SteadyRotator<0>;
using RotateLSlowScript = SteadyRotator<1>;
using RotateRScript = SteadyRotator<2>;
using RotateRSlowScript = SteadyRotator<3>;
using RotateLStopScript = StopAndGoRotator<0>;
using RotateRStopScript = StopAndGoRotator<1>;

}  // namespace game
