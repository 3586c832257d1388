#pragma once
// The lives icons and the top bar: placed each frame in the row at the top
// of the screen while a stage is being played, and parked one unit higher,
// out of view, everywhere else.
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace game {

inline constexpr float kTopRowY = 6.5f;     // the shown row, world units
inline constexpr float kParkedRowY = 7.5f;  // just above the view
inline constexpr float kTopBarZ = 10.0f;    // the bar stands behind the icons (z 0)
// x of icon K at index K - 1: 0.3 units apart, the first leftmost.
inline constexpr std::array<float, 5> kLifeIconX{-2.5f, -2.2f, -1.9f, -1.6f, -1.3f};

// Playing stages 1 to 60; the menu (0) and the ending (61) are off-stage.
bool stageBeingPlayed();

// Writes its object's world position, as the row asks, but skips the write
// when the object already stands there: the same target, and nothing of its
// transform (or its parents') changed since the last write. Between writes
// of what the row follows it sleeps: the bar and its icons rarely move.
class RowPlaced : public engine::Behaviour {
protected:
    void placeAt(engine::Vec3 world);
    // The place follows only the lives, the stage played and the transform:
    // no update until one of them is written.
    void rest();

private:
    bool placed_ = false;
    engine::Vec3 target_{};
    std::uint32_t stamp_ = 0;  // the object's transform stamp after the last write
};

// Life icon K: in the row while at least K lives are left on a stage.
template <int K>
class UnitCount final : public RowPlaced {
    static_assert(K >= 1 && K <= static_cast<int>(kLifeIconX.size()));

public:
    void update() override;
};

using UnitCount1 = UnitCount<1>;
using UnitCount2 = UnitCount<2>;
using UnitCount3 = UnitCount<3>;
using UnitCount4 = UnitCount<4>;
using UnitCount5 = UnitCount<5>;

class TopWScript final : public RowPlaced {
public:
    void start() override;
    void update() override;
};

}  // namespace game
