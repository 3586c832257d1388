#include "ads/AdMobManager.h"

#include "ads/AdSettings.h"
#include "core/DirectorScript.h"
#include "platform/engine/Engine.h"

namespace game {

AdMobManager::~AdMobManager() {
    if (instance == this) instance = nullptr;
}

void AdMobManager::awake() {
    using D = DirectorScript;
    // 1. The first manager is the singleton; any later one goes at the end
    // of the frame, but still runs the steps below.
    if (!instance) {
        instance = this;
        engine().makePersistent(gameObject());
    } else {
        engine().destroy(gameObject());
    }
    // 2, 3. The application identifier goes to the SDK unchecked.
    if (D::language == "japanese") appID = kAdPlaceholder;
    if (D::language == "english") appID = kEnglishAppId;
    engine().ads().initialize(appID);
    // 4 to 6. The units: the sample ones for a test build.
    if (D::testFlag) {
        android_BannerID = kSampleBannerUnit;
        android_InterstitialID = kSampleInterstitialUnit;
    }
    if (!D::testFlag && D::language == "english") {
        android_BannerID = kEnglishBannerUnit;
        android_InterstitialID = kEnglishInterstitialUnit;
    }
    if (!D::testFlag && D::language == "japanese") {
        android_BannerID = kAdPlaceholder;
        android_InterstitialID = kAdPlaceholder;
    }
    // 7.
    deviceID1 = kAdTestDevice;
    // 8. New ads for the singleton. A later manager's ads replace the
    // singleton's, which are destroyed first so that none is left behind.
    if (instance != this) {
        if (instance->interstitialAd) instance->interstitialAd->destroy();
        if (instance->bannerView) instance->bannerView->destroy();
    }
    instance->RequestInterstitial();
    instance->RequestBanner();
}

engine::AdRequest AdMobManager::buildRequest() const {
    return engine::AdRequestBuilder().addTestDevice(engine::AdSdk::kEmulatorDevice).addTestDevice(deviceID1).build();
}

void AdMobManager::RequestBanner() {
    bannerView = engine().ads().createBanner(android_BannerID, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    bannerView->loadAd(buildRequest());
}

void AdMobManager::RequestInterstitial() {
    interstitialAd = engine().ads().createInterstitial(android_InterstitialID);
    const engine::AdRequest request = buildRequest();
    interstitialAd->addClosedHandler([mailbox = closedMailbox_](const void* sender, const engine::AdEventArgs& args) {
        HandleOnAdClosed(*mailbox, sender, args);
    });
    interstitialAd->loadAd(request);
}

void AdMobManager::viewInterstitial() {
    show = true;
    showWrites.note();
}

void AdMobManager::HandleOnAdClosed(ClosedMailbox& mailbox, const void*, const engine::AdEventArgs&) {
    mailbox.closed.store(true, std::memory_order_release);
    engine::Engine::noteFromAnyThread();  // wakes the manager for the next frame
}

void AdMobManager::update() {
    // A plain load first: the locked exchange only once the flag is up.
    std::atomic<bool>& closed = closedMailbox_->closed;
    if (closed.load(std::memory_order_relaxed) && closed.exchange(false, std::memory_order_acquire))
        DestroyInterstitial();
    // The handler notes the engine after filling the mailbox: nothing to
    // look at until then.
    sleepUntilMoved(engine().threadNotes());
}

void AdMobManager::onGui() {
    // show is cleared first, so several passes in one frame show it once.
    if (show && interstitialAd->isLoaded()) {
        show = false;
        interstitialAd->show();
    }
    // Nothing to show until the game asks again.
    if (!show) sleepGuiUntilMoved(showWrites);
}

void AdMobManager::DestroyInterstitial() {
    show = false;
    interstitialAd->destroy();
    RequestInterstitial();
}

void AdMobManager::DestroyBanner() { bannerView->destroy(); }

}  // namespace game
