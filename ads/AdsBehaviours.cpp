/*
 * Enters the ad manager and its request, view and destroy methods in the engine's registry by
 * name.
 */
#include "ads/AdsBehaviours.h"

#include "ads/AdMobManager.h"
#include "platform/engine/Registry.h"

namespace game {

void registerAdsBehaviours(engine::Registry& r) {
    r.add<AdMobManager>("AdMobManager")
        .method<&AdMobManager::RequestBanner>("RequestBanner")
        .method<&AdMobManager::RequestInterstitial>("RequestInterstitial")
        .method<&AdMobManager::viewInterstitial>("viewInterstitial")
        .method<&AdMobManager::DestroyInterstitial>("DestroyInterstitial")
        .method<&AdMobManager::DestroyBanner>("DestroyBanner");
}

// Only the pointer is cleared, so the next manager to wake becomes the singleton instead of
// destroying its object.
void resetAdsStatics() { AdMobManager::instance = nullptr; }

}  // namespace game
