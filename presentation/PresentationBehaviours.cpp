#include "presentation/PresentationBehaviours.h"

#include "platform/engine/Registry.h"

namespace game {

void registerPresentationBehaviours(engine::Registry&) {}

void resetPresentationStatics() {}

}  // namespace game
