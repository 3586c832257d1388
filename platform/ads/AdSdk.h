#pragma once
// The ad SDK as the game uses it: initialisation, ad requests with test
// devices, a banner and a full-screen interstitial. Backends live beside it:
// the local ad network (LocalAdNetwork.h) for the window front end, the
// scripted one (ScriptedAdSdk.h) for headless runs and tests.
//
// Threads: every operation is called on the engine's main thread. The only
// thing an SDK does on a thread of its own is raising an interstitial's
// closed notification, so a handler must not touch main-thread state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What is sent with each load. The SDK serves test ads to these devices.
struct AdRequest {
    std::vector<std::string> testDevices;
    bool operator==(const AdRequest&) const = default;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addTestDevice(std::string deviceId) {
        request_.testDevices.push_back(std::move(deviceId));
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

enum class AdSize {
    SmartBanner,  // the full width of the screen, its height chosen by the SDK
};

enum class AdPosition {
    Bottom,  // along the bottom edge of the screen
};

// The data of an ad notification; the closed notification carries none.
struct AdEventArgs {};
// sender: the ad that raised the notification.
using AdClosedHandler = std::function<void(const void* sender, const AdEventArgs& args)>;

// A banner is shown by the SDK as soon as it has loaded.
class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    // Takes it off the screen for good; later calls on it do nothing.
    virtual void destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    // Called, on the SDK's own thread, when the player closes the ad.
    virtual void addClosedHandler(AdClosedHandler handler) = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Full screen, over the game, until the player closes it. Does nothing
    // unless loaded; a shown ad is no longer loaded.
    virtual void show() = 0;
    // Later calls on it do nothing, and no notification follows.
    virtual void destroy() = 0;
};

class AdSdk {
public:
    // The SDK's own test device identifier for emulators.
    static constexpr const char* kEmulatorDevice = "EMULATOR";

    virtual ~AdSdk() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<BannerAd> createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
};

}  // namespace engine
