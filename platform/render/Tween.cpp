/*
 * Computes easing curves as pure functions of progress, and steps a damped spring whose value and
 * velocity carry over between calls. Only easeOutElastic limits its input; Tween::at passes
 * progress already clamped to 0..1.
 */
#include "platform/render/Tween.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace ease {
float linear(float t) { return t; }
float easeInQuad(float t) { return t * t; }
float easeOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float easeInOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }
float easeInCubic(float t) { return t * t * t; }
float easeOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
float easeInOutCubic(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = 2.0f - 2.0f * t;
    return 1.0f - u * u * u / 2.0f;
}
float easeOutBack(float t) {
    constexpr float c1 = 1.70158f;  // the usual overshoot, about 10%
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}
float easeOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    // The formula would end about 0.0005 above 1, so the end is pinned.
    if (t >= 1.0f) return 1.0f;
    constexpr float c4 = 2.0f * std::numbers::pi_v<float> / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}
}  // namespace ease

void Spring::step(float target, float dt) {
    // Small fixed substeps keep it stable at any frame time.
    constexpr float kSubstep = 1.0f / 240.0f;  // seconds
    const float omega = 2.0f * std::numbers::pi_v<float> * frequency;
    while (dt > 0.0f) {
        const float h = std::min(dt, kSubstep);
        const float accel = -omega * omega * (value - target) - 2.0f * damping * omega * velocity;
        // Velocity moves first and value then uses the new one; the other order would feed energy
        // into the swing.
        velocity += accel * h;
        value += velocity * h;
        dt -= h;
    }
}

bool Spring::settled(float target) const {
    constexpr float kRest = 1e-3f;
    // Both must be small: a spring crossing its target is close but still moving fast.
    return std::fabs(value - target) < kRest && std::fabs(velocity) < kRest * 10.0f;
}

}  // namespace engine
