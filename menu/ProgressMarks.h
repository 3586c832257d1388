#pragma once
// Progress on the stage select: a badge on every cleared stage (a star for
// a first-try clear, else a tick), a ring pulsing round the next stage to
// play, and under the list the lives left and the stars earned of 60.
#include <vector>

#include "menu/GlyphRow.h"
#include "platform/engine/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

inline constexpr float kPulsePeriod = 1.2f;   // seconds of one swell of the next stage's ring
inline constexpr float kPulseSwell = 0.06f;   // of the ring's size
inline constexpr float kNextRingSize = 1.3f;  // world units

// On the stage list: reads each "StageButton<N>" child once, on start.
class StageMarksScript final : public engine::Behaviour {
public:
    void start() override;
    void update() override;

    engine::SpriteRenderer* ring = nullptr;  // round the next stage, if any
    float elapsed = 0.0f;                    // seconds of frames since the menu came in
};

// On the clear card: the star of a first-try clear pops in with its sound;
// without one the object shows nothing.
inline constexpr float kStarPopDelay = 0.15f;    // seconds after the card comes in
inline constexpr float kStarPopSeconds = 0.35f;  // seconds

class FirstTryStarScript final : public engine::Behaviour {
public:
    float elapsed = 0.0f;  // seconds of frames since the card came in

    void start() override;
    void update() override;

private:
    bool earned_ = false;
    bool sounded_ = false;
};

// Under the list: the lives and the stars, set once on start.
class MenuStatusScript final : public engine::Behaviour {
public:
    void start() override;

private:
    GlyphRow lives_, stars_;
};

}  // namespace game
