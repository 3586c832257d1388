// The desktop build's own ad network: loading, showing, closing on its own
// thread; and the ad manager on it, end to end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ads/AdMobManager.h"
#include "core/DirectorScript.h"
#include "game/Game.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/audio/null/NullAudio.h"
#include "support/GameTest.h"

namespace {

using engine::LocalAdNetwork;
using game::AdMobManager;

const engine::LocalAdNetwork::Timing kQuick{std::chrono::milliseconds(5), std::chrono::milliseconds(10)};
constexpr const char* kUnit = "ca-app-pub-3940256099942544/1033173712";

// Waits for the network's thread, with a generous limit so a slow machine
// cannot fail the test; each poll may run a step of the caller's own.
bool eventually(
    const std::function<bool()>& condition, const std::function<void()>& poll = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(LocalAdNetwork, ABannerIsOnScreenOnceLoadedAndGoneWhenDestroyed) {
    LocalAdNetwork net(kQuick);
    auto banner = net.createBanner(kUnit, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    EXPECT_FALSE(net.bannerShown());  // not asked to load yet
    banner->loadAd({});
    ASSERT_TRUE(eventually([&] { return net.bannerShown(); }));
    banner->destroy();
    EXPECT_FALSE(net.bannerShown());
}

TEST(LocalAdNetwork, AnInterstitialLoadsShowsFullScreenAndIsClosedOnTheNetworksThread) {
    LocalAdNetwork net(kQuick);
    auto ad = net.createInterstitial(kUnit);
    std::atomic<int> closed{0};
    std::atomic<bool> onOwnThread{false};
    const std::thread::id main = std::this_thread::get_id();
    ad->addClosedHandler([&](const void* sender, const engine::AdEventArgs&) {
        onOwnThread = std::this_thread::get_id() != main && sender == ad.get();
        ++closed;
    });
    ad->show();  // not loaded: nothing
    EXPECT_FALSE(net.interstitialShowing());
    ad->loadAd({});
    ASSERT_TRUE(eventually([&] { return ad->isLoaded(); }));
    ad->show();
    EXPECT_TRUE(net.interstitialShowing());
    EXPECT_FALSE(ad->isLoaded());  // a shown ad is used up
    net.close();
    EXPECT_FALSE(net.interstitialShowing());
    ASSERT_TRUE(eventually([&] { return closed == 1; }));
    EXPECT_TRUE(onOwnThread);
}

TEST(LocalAdNetwork, AnUnknownUnitNeverLoadsAndADestroyedAdRaisesNothing) {
    LocalAdNetwork net(kQuick);
    auto placeholder = net.createInterstitial("ADMOB-ID-PLACEHOLDER");
    auto empty = net.createInterstitial("");
    auto good = net.createInterstitial(kUnit);
    placeholder->loadAd({});
    empty->loadAd({});
    good->loadAd({});
    // Same delay, asked later: once the good one is in, the others were due.
    ASSERT_TRUE(eventually([&] { return good->isLoaded(); }));
    EXPECT_FALSE(placeholder->isLoaded());
    EXPECT_FALSE(empty->isLoaded());

    std::atomic<int> closed{0};
    good->addClosedHandler([&](const void*, const engine::AdEventArgs&) { ++closed; });
    good->show();
    good->destroy();
    net.close();
    EXPECT_FALSE(net.interstitialShowing());
    auto next = net.createInterstitial(kUnit);
    std::atomic<bool> nextClosed{false};
    next->addClosedHandler([&](const void*, const engine::AdEventArgs&) { nextClosed = true; });
    next->loadAd({});
    ASSERT_TRUE(eventually([&] { return next->isLoaded(); }));
    next->show();
    net.close();
    ASSERT_TRUE(eventually([&] { return nextClosed.load(); }));
    EXPECT_EQ(closed, 0);
}

// The manager on the real network, whose closed notification comes from the
// network's thread: a meaningful run under ThreadSanitizer.
TEST(LocalAdNetworkWithTheManager, ShowsTheBannerAndReplacesTheInterstitialAfterTheClose) {
    game::resetStatics();
    game::DirectorScript::testFlag = true;  // the sample units, which the network serves
    LocalAdNetwork net(kQuick);
    engine::NullAudio audio;
    engine::EngineConfig cfg;
    cfg.audio = &audio;
    cfg.ads = &net;
    auto e = std::make_unique<engine::Engine>(game::registry(), cfg);
    std::string err;
    ASSERT_TRUE(game::boot(*e, &err)) << err;
    const auto frame = [&] { e->frame(engine::kFixedStep); };

    ASSERT_TRUE(eventually([&] { return net.bannerShown(); }, frame));
    // Asking on every frame: a request made before the closed notification
    // is handled is cleared with it. The second show can only be the
    // replacement, as the first ad is used up.
    const auto askAndFrame = [&] {
        AdMobManager::instance->viewInterstitial();
        frame();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("interstitial " + std::to_string(round + 1));
        ASSERT_TRUE(eventually([&] { return net.interstitialShowing(); }, askAndFrame));
        net.close();
    }
    EXPECT_TRUE(net.bannerShown());
    e.reset();
    game::resetStatics();
}

}  // namespace
