#pragma once
// Easing curves and one-value tweens for what is only seen: overlays that
// ease in, buttons that spring, pieces that fade. Each easing maps the
// progress 0..1 of a motion to how far along it looks (0 at the start, 1
// at the end; easeOutBack overshoots 1 on the way).
#include <algorithm>

namespace engine {

using Easing = float (*)(float t);

namespace ease {
float linear(float t);
float easeInQuad(float t);
float easeOutQuad(float t);
float easeInOutQuad(float t);
float easeInCubic(float t);
float easeOutCubic(float t);
float easeInOutCubic(float t);
float easeOutBack(float t);  // passes the end by about 10% and settles
float easeOutElastic(float t);
}  // namespace ease

// Progress 0..1 of a motion of `duration` seconds that began `delay`
// seconds into `elapsed`; a duration of 0 is done at once.
inline float progress(float elapsed, float duration, float delay = 0.0f) {
    if (duration <= 0.0f) return elapsed >= delay ? 1.0f : 0.0f;
    return std::clamp((elapsed - delay) / duration, 0.0f, 1.0f);
}

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// One value from `from` to `to` over `duration` seconds after `delay`.
struct Tween {
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.25f;  // seconds
    float delay = 0.0f;      // seconds
    Easing easing = ease::easeOutCubic;

    float at(float elapsed) const { return lerp(from, to, easing(progress(elapsed, duration, delay))); }
    bool done(float elapsed) const { return elapsed >= delay + duration; }
};

// A damped spring pulling a value towards a target, stepped by real frame
// times: it overshoots and settles, the way a pressed button springs back.
struct Spring {
    float value = 1.0f;
    float velocity = 0.0f;
    float frequency = 5.0f;  // oscillations a second, > 0
    float damping = 0.35f;   // of critical damping, 0..1

    void step(float target, float dt);
    bool settled(float target) const;
};

}  // namespace engine
