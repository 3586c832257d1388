#pragma once
// The hint: after three misses in a row on a stage the miss card offers
// it; it plays the stage again with a ghost finger that presses on the
// player, pulls and lets go along the stage's reference shot, at its
// release time. It costs no life, and the try earns no star.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/math/Vec.h"

namespace game {

inline constexpr float kHintPullSeconds = 0.6f;  // from the ghost's press to its release, at most
inline constexpr int kHintMoves = 12;            // drag events along the way
inline constexpr float kFingerFadeSeconds = 0.4f;  // after the release

// The miss card's hint button.
class HintScript final : public engine::Behaviour {
public:
    engine::Sprite Button4;   // look in the Japanese build
    engine::Sprite Button4E;  // look in the English build

    void start() override;
    void HintButtonDown();
    void HintButtonExit();
    void HintButtonUp();

private:
    bool hintButtonDown = false;
};

// On the player: when the hint is armed, hands the reference shot to the
// pointer as the stage starts, timed on the physics clock as any finger's
// events are, and brings in the ghost finger that shows it.
class HintShotScript final : public engine::Behaviour {
public:
    void start() override;
};

// The ghost finger: follows the hint's gesture, then fades.
class GhostFingerScript final : public engine::Behaviour {
public:
    engine::Vec2 press{};     // world units
    engine::Vec2 drag{};      // from the press to the release
    double pressAt = 0.0;     // engine seconds of physics time
    double releaseAt = 0.0;

    void update() override;
};

}  // namespace game
