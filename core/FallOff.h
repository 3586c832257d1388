#pragma once
// The half-second shrink-and-drift of a body that has left the stage area,
// shared by the player and the enemies, and the counter-drift of their
// shadows that lets the body be seen dropping away from its shadow.
#include "platform/engine/Watched.h"

namespace engine {
class GameObject;
class RigidBody;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace game {

inline constexpr float kFallOffTime = 0.5f;    // seconds the sequence lasts
inline constexpr float kFallOffRate = 0.5f;    // scale lost and units drifted per second, each axis
inline constexpr float kFallOffEnd = 0.01f;    // seconds left below which the sequence stops
inline constexpr int kFallenSortingOrder = 2;  // drawn under the bodies still on the stage
inline constexpr float kFallenDrag = 3.0f;     // linear drag of a fallen body, 1/s
inline constexpr int kFallenLayerIndex = 9;    // physics layer of fallen bodies

// One physics step of the sequence when outTime > kFallOffEnd: shrinks and
// drifts the object (right and down) by the fixed step's time and marks it
// fallen. The trail, if given, is switched off. Then ends the sequence once
// outTime < kFallOffEnd.
void fallOffSequenceStep(engine::GameObject& object, engine::RigidBody& body, engine::SpriteRenderer& sprite,
                         engine::TrailRenderer* trail, engine::Watched<float>& outTime);
// The same, cheap on the steps nothing falls (every body, almost every step):
// a zero time left would only be ended there again, so it is not written
// (the shadows sleep until it is).
inline void fallOffStep(engine::GameObject& object, engine::RigidBody& body, engine::SpriteRenderer& sprite,
                        engine::TrailRenderer* trail, engine::Watched<float>& outTime) {
    if (outTime.get() != 0.0f) fallOffSequenceStep(object, body, sprite, trail, outTime);
}

// One physics step of a shadow held against its body's drift while the
// body falls off (its time left > 0): moves it while it still lies below the
// body's recorded y.
void shadowDriftStep(engine::GameObject& shadow, float bodyY);

}  // namespace game
