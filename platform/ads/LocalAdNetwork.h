#pragma once
// The ad network of the desktop build: no mobile ad SDK exists here, so this
// small layer plays the SDK's part. A banner is on screen once it has loaded;
// an interstitial loads after a short delay, reports that it is loaded, and
// once shown covers the screen until the player closes it, after which its
// closed notification is raised on the network's own thread.
// Where a program has only one thread (the browser build) the network runs
// polled instead: the same delays, with the due work done, notifications
// included, by poll() on the caller's thread.
//
// The front end draws what the layer reports (bannerShown,
// interstitialShowing) and calls close() when the player closes the ad.
// Only unit identifiers of the network's form ("ca-app-pub-" with a unit
// after a '/') are served; any other identifier, an empty one or a
// placeholder, never loads, and its ad is never shown.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/ads/AdSdk.h"

namespace engine {

class LocalAdNetwork final : public AdSdk {
public:
    struct Timing {
        std::chrono::milliseconds bannerLoad{300};         // from the load to the banner on screen
        std::chrono::milliseconds interstitialLoad{1500};  // from the load to the ad being ready
    };

    enum class Delivery {
        OwnThread,  // a thread of the network's own does the work when due
        Polled,     // poll() does it
    };
#ifdef __EMSCRIPTEN__
    static constexpr Delivery kDefaultDelivery = Delivery::Polled;
#else
    static constexpr Delivery kDefaultDelivery = Delivery::OwnThread;
#endif

    explicit LocalAdNetwork(Timing timing, Delivery delivery = kDefaultDelivery);
    LocalAdNetwork() : LocalAdNetwork(Timing{}) {}
    // Stops the network's thread; no notification is raised after this.
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void initialize(const std::string& appId) override;
    std::shared_ptr<BannerAd> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;

    // --- For the front end.
    std::string appId() const;         // as last initialised
    bool bannerShown() const;          // a banner has loaded and is not destroyed
    bool interstitialShowing() const;  // an interstitial covers the screen
    // The player closed the interstitial on screen: it leaves the screen at
    // once; its closed notification follows on the network's thread (or
    // at the next poll).
    void close();
    // Polled: does what has fallen due (loads completing, closed
    // notifications) on this thread. With a thread of its own: nothing.
    // The front end calls it once a frame.
    void poll();

    static bool servesUnit(const std::string& unitId);

    struct State;  // shared with the ads handed out and the network's thread

private:
    void run();

    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace engine
