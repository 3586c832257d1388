#include "stage/StageBehaviours.h"

#include "platform/engine/Registry.h"

namespace game {

void registerStageBehaviours(engine::Registry&) {}

void resetStageStatics() {}

}  // namespace game
