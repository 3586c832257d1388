#include "menu/MenuBehaviours.h"

#include "platform/engine/Registry.h"

namespace game {

void registerMenuBehaviours(engine::Registry&) {}

void resetMenuStatics() {}

}  // namespace game
