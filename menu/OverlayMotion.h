#pragma once
// The result overlays ease in: the card grows into place, slightly past
// its size and back, as it and everything on it fades in, over a quarter
// of a second of frames; the board behind is dimmed by a sheet that fades
// in the same way.
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

inline constexpr float kOverlayEaseSeconds = 0.25f;  // seconds of frames
inline constexpr float kOverlayStartScale = 0.8f;    // of the card's own scale

class OverlayEaseScript final : public engine::Behaviour {
public:
    bool grow = true;  // the object's scale eases in too, not only the fade

    float elapsed = 0.0f;  // seconds of frames since the overlay came in

    void start() override;
    void update() override;

private:
    void apply();
    engine::Vec2 scale_{1.0f, 1.0f};
    std::vector<std::pair<engine::SpriteRenderer*, float>> sprites_;  // with their own opacity
};

}  // namespace game
