#pragma once
// The first scene's guide: once the director and the other persistent
// objects of the first scene exist, it leads on to the stage select.
#include "platform/engine/Component.h"

namespace game {

class BootScript final : public engine::Behaviour {
public:
    void update() override;

private:
    bool done_ = false;
};

}  // namespace game
