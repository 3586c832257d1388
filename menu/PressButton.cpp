/*
 * Sets the button's scale and the press flag its owner keeps; up takes that flag by value, so down
 * and exit are what change it.
 */
#include "menu/PressButton.h"

#include "platform/engine/GameObject.h"

namespace game::press {

void down(engine::Behaviour& button, bool& pressFlag, const PressScales& scales) {
    button.gameObject().setLocalScale(scales.pressed);
    pressFlag = true;
}

void exit(engine::Behaviour& button, bool& pressFlag, const PressScales& scales) {
    button.gameObject().setLocalScale(scales.rest);
    pressFlag = false;
}

bool up(engine::Behaviour& button, bool pressFlag, const PressScales& scales) {
    button.gameObject().setLocalScale(scales.rest);
    return pressFlag;
}

}  // namespace game::press
