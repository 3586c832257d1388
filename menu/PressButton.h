#pragma once
// The press-button behaviour shared by every on-screen button: the sprite
// grows while held and shrinks back when the pointer leaves or is released,
// and the button acts only on a release whose press never left it. Each
// button keeps its own press flag and calls these from its three handlers.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/math/Vec.h"

namespace game {

struct PressScales {
    engine::Vec2 pressed;  // local scale while held
    engine::Vec2 rest;
};
inline constexpr PressScales kButtonScales{{1.1f, 1.1f}, {1.0f, 1.0f}};
// The left arrow shows the right arrow's sprite turned round.
inline constexpr PressScales kMirroredButtonScales{{-1.1f, 1.1f}, {-1.0f, 1.0f}};

namespace press {
// Press: pressed scale, flag set.
void down(engine::Behaviour& button, bool& pressFlag, const PressScales& scales = kButtonScales);
// Pointer leaves: rest scale, flag cleared, so the press is cancelled for good.
void exit(engine::Behaviour& button, bool& pressFlag, const PressScales& scales = kButtonScales);
// Release: rest scale; true when the button is to act. The flag is left as
// it is.
[[nodiscard]] bool up(engine::Behaviour& button, bool pressFlag, const PressScales& scales = kButtonScales);
}  // namespace press

// Registers a button under its class name with its handlers <prefix>ButtonDown,
// <prefix>ButtonExit and <prefix>ButtonUp; the prefix is the class name
// unless given.
template <class T, auto Down, auto Exit, auto Up>
engine::TypeBuilder<T> addPressButton(engine::Registry& r, const std::string& typeName, std::string prefix = {}) {
    if (prefix.empty()) prefix = typeName;
    auto t = r.add<T>(typeName);
    t.template method<Down>(prefix + "ButtonDown");
    t.template method<Exit>(prefix + "ButtonExit");
    t.template method<Up>(prefix + "ButtonUp");
    return t;
}

}  // namespace game
