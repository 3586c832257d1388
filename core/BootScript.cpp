/*
 * Moves on to the Menu scene once, on its first update.
 */
#include "core/BootScript.h"

#include "platform/engine/Engine.h"

namespace game {

void BootScript::update() {
    if (done_) return;
    done_ = true;
    engine().loadScene("Menu");
}

}  // namespace game
