#pragma once
// The aim indicator, shown while the player drags: a shaft from the player
// along the pull and a tip at its end; both go for good once the player
// moves. And the player's shadow, which holds still against the player's
// drift while it falls off.
#include "platform/engine/Component.h"

namespace game {

// The shaft: a sprite one unit long with its pivot at its centre, so that
// scaled to the pull's length it reaches from the player to the tip.
class Arrow1Script final : public engine::Behaviour {
public:
    void update() override;
};

// The tip; its rotation is never changed.
class Arrow2Script final : public engine::Behaviour {
public:
    void update() override;
};

class PlayerShadowScript final : public engine::Behaviour {
public:
    void fixedUpdate() override;
};

}  // namespace game
