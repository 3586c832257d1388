#pragma once
// Shows nothing, records everything the game asks of it, and loads an ad
// only when told: the backend of headless runs and tests. A test plays the
// network's part: it finishes loads and closes interstitials, from a thread
// of its own if it likes, as a real SDK would.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"

namespace engine {

class ScriptedAdSdk final : public AdSdk {
public:
    // One ad as the SDK saw it.
    struct Ad {
        bool banner = false;
        std::string unitId;
        AdSize size = AdSize::SmartBanner;         // banners only
        AdPosition position = AdPosition::Bottom;  // banners only
        std::vector<AdRequest> loads;              // every load asked, in order
        std::vector<AdClosedHandler> closedHandlers;
        bool loading = false;  // asked to load and not loaded yet
        bool loaded = false;
        int shows = 0;
        bool destroyed = false;
    };

    void initialize(const std::string& appId) override { initialized_.push_back(appId); }
    std::shared_ptr<BannerAd> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;

    // --- What the game asked for, in order.
    const std::vector<std::string>& initialized() const { return initialized_; }
    const std::vector<std::shared_ptr<Ad>>& banners() const { return banners_; }
    const std::vector<std::shared_ptr<Ad>>& interstitials() const { return interstitials_; }

    // --- The network's part.
    // Loads asked from now on finish at once (true) or wait for
    // finishLoading (false, the start).
    void setLoadAtOnce(bool atOnce) { *loadAtOnce_ = atOnce; }
    // Every ad that is loading has loaded.
    void finishLoading();
    // The player closes the ad: its closed handlers run on the calling
    // thread. Nothing happens for a destroyed ad.
    static void close(Ad& ad);

private:
    // Shared with the ads handed out, which may outlive this object.
    std::shared_ptr<bool> loadAtOnce_ = std::make_shared<bool>(false);
    std::vector<std::string> initialized_;
    std::vector<std::shared_ptr<Ad>> banners_;
    std::vector<std::shared_ptr<Ad>> interstitials_;
};

}  // namespace engine
