// The local ad network without a thread of its own, as in the browser
// build: the same delays, with loads and closed notifications done by
// poll() on the caller's thread and never between polls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/ads/LocalAdNetwork.h"

namespace {

using engine::LocalAdNetwork;
using namespace std::chrono_literals;

constexpr const char* kUnit = "ca-app-pub-3940256099942544/1033173712";
const LocalAdNetwork::Timing kQuick{5ms, 10ms};
// Far longer than any pause of a test machine between two lines.
const LocalAdNetwork::Timing kSlow{60s, 60s};

// Polls until the condition holds, with a generous limit.
bool pollUntil(LocalAdNetwork& net, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        net.poll();
    }
    return true;
}

TEST(LocalAdNetworkPolled, LoadsOnlyAtAPollAfterTheirDelay) {
    {
        LocalAdNetwork net(kSlow, LocalAdNetwork::Delivery::Polled);
        auto banner = net.createBanner(kUnit, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
        auto ad = net.createInterstitial(kUnit);
        banner->loadAd({});
        ad->loadAd({});
        net.poll();
        EXPECT_FALSE(net.bannerShown());
        EXPECT_FALSE(ad->isLoaded());
    }
    LocalAdNetwork net(kQuick, LocalAdNetwork::Delivery::Polled);
    auto banner = net.createBanner(kUnit, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    auto ad = net.createInterstitial(kUnit);
    auto placeholder = net.createInterstitial("ADMOB-ID-PLACEHOLDER");
    banner->loadAd({});
    ad->loadAd({});
    placeholder->loadAd({});
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(net.bannerShown());  // due, but nobody polled
    EXPECT_FALSE(ad->isLoaded());
    net.poll();
    EXPECT_TRUE(net.bannerShown());
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_FALSE(placeholder->isLoaded());
}

TEST(LocalAdNetworkPolled, TheClosedNotificationComesAtTheNextPollOnThePollingThread) {
    LocalAdNetwork net(kQuick, LocalAdNetwork::Delivery::Polled);
    auto ad = net.createInterstitial(kUnit);
    auto gone = net.createInterstitial(kUnit);
    int closed = 0, goneClosed = 0;
    std::thread::id raisedOn;
    ad->addClosedHandler([&](const void* sender, const engine::AdEventArgs&) {
        EXPECT_EQ(sender, ad.get());
        raisedOn = std::this_thread::get_id();
        ++closed;
        ad->loadAd({});  // as the ad manager does: the next one loads after its delay
    });
    gone->addClosedHandler([&](const void*, const engine::AdEventArgs&) { ++goneClosed; });
    ad->loadAd({});
    gone->loadAd({});
    ASSERT_TRUE(pollUntil(net, [&] { return ad->isLoaded() && gone->isLoaded(); }));

    gone->show();
    gone->destroy();
    net.close();
    ad->show();
    EXPECT_TRUE(net.interstitialShowing());
    net.close();
    EXPECT_FALSE(net.interstitialShowing());
    EXPECT_EQ(closed, 0);
    net.poll();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(raisedOn, std::this_thread::get_id());
    EXPECT_FALSE(ad->isLoaded());  // the reload asked for in the handler waits for its delay
    ASSERT_TRUE(pollUntil(net, [&] { return ad->isLoaded(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(goneClosed, 0);
}

}  // namespace
