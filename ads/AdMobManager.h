#pragma once
// The ad manager: a persistent singleton with a banner at the bottom of the
// screen for the whole run and an interstitial loaded in advance, shown when
// the game asks for it, and replaced once the player has closed it.
//
// The SDK raises the closed notification on a thread of its own. The
// manager's state belongs to the main thread, so the handler only leaves a
// note in a mailbox; the next frame on the main thread takes it and runs
// DestroyInterstitial.
#include <atomic>
#include <memory>
#include <string>

#include "platform/ads/AdSdk.h"
#include "platform/engine/Component.h"

namespace game {

class AdMobManager final : public engine::Behaviour {
public:
    // The singleton; null until the first manager wakes, and again once its
    // object is gone.
    inline static AdMobManager* instance = nullptr;

    ~AdMobManager() override;

    void awake() override;
    void update() override;
    void onGui() override;

    void RequestBanner();
    void RequestInterstitial();
    // Asks for the interstitial: shown at the first GUI pass at which it has
    // loaded.
    void viewInterstitial();
    void DestroyInterstitial();
    void DestroyBanner();

private:
    // Filled on the SDK's thread, emptied on the main thread.
    struct ClosedMailbox {
        std::atomic<bool> closed{false};
    };

    static void HandleOnAdClosed(ClosedMailbox& mailbox, const void* sender, const engine::AdEventArgs& args);
    engine::AdRequest buildRequest() const;

    std::string android_BannerID;
    std::string android_InterstitialID;
    std::string appID;
    std::string deviceID1;
    std::shared_ptr<engine::BannerAd> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;
    bool show = false;
    // Moves when show is set; the GUI pass sleeps on it while show is clear
    // (static: it outlives every manager sleeping on it).
    inline static engine::WriteCount showWrites;
    // Shared with the handlers given to the SDK, which may outlive the manager.
    std::shared_ptr<ClosedMailbox> closedMailbox_ = std::make_shared<ClosedMailbox>();
};

}  // namespace game
