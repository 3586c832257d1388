#include "ads/AdsBehaviours.h"

#include "platform/engine/Registry.h"

namespace game {

void registerAdsBehaviours(engine::Registry&) {}

void resetAdsStatics() {}

}  // namespace game
