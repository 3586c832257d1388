// The ad manager on the scripted SDK: identifiers by build, the singleton,
// the interstitial asked for, shown, closed and replaced, and the closed
// notification handed from the SDK's thread to the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdMobManager.h"
#include "ads/AdSettings.h"
#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "support/CaseName.h"

namespace {

using engine::ScriptedAdSdk;
using game::AdMobManager;
using game::DirectorScript;

// Booting is left to each test instead of SetUp, because the identifier tests must set the
// language and testFlag first.
class AdManager : public testing_support::ButtonTest {
protected:
    // Returns void because ASSERT_TRUE can only be used in a void function.
    void boot() {
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
    }
    // Counts in order of creation: 0 is the ad made at boot, 1 its replacement. An index that does
    // not exist yet throws from at() instead of reading past the end.
    ScriptedAdSdk::Ad& interstitial(std::size_t i) { return *ads().interstitials().at(i); }
};

// One row of the table: the two settings that choose the identifiers, then the identifiers
// expected from them.
struct Build {
    const char* language;
    bool testFlag;
    std::string appId, banner, interstitial;
};

// gtest prints the parameter with this when a case fails; without it the row would be hard to
// recognise.
std::ostream& operator<<(std::ostream& o, const Build& b) {
    return o << "\"" << b.language << "\"" << (b.testFlag ? " with testFlag" : "");
}

class Identifiers : public AdManager, public ::testing::WithParamInterface<Build> {};

TEST_P(Identifiers, ComeFromTheLanguageAndTheTestFlag) {
    const Build& b = GetParam();
    // Both statics must be set before boot, since the manager has already created and requested
    // its ads when boot returns.
    DirectorScript::language = b.language;
    DirectorScript::testFlag = b.testFlag;
    boot();
    // The banner and the interstitial must both be requested with these same test devices.
    const engine::AdRequest request{{engine::AdSdk::kEmulatorDevice, game::kAdTestDevice}};
    // Comparing the whole list also proves that the SDK was initialised exactly once.
    EXPECT_EQ(ads().initialized(), std::vector<std::string>{b.appId});
    ASSERT_EQ(ads().banners().size(), 1u);
    const ScriptedAdSdk::Ad& banner = *ads().banners()[0];
    EXPECT_EQ(banner.unitId, b.banner);
    EXPECT_EQ(banner.size, engine::AdSize::SmartBanner);
    EXPECT_EQ(banner.position, engine::AdPosition::Bottom);
    EXPECT_EQ(banner.loads, std::vector<engine::AdRequest>{request});
    ASSERT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(interstitial(0).unitId, b.interstitial);
    EXPECT_EQ(interstitial(0).loads, std::vector<engine::AdRequest>{request});
    // Without its handler a close would go unnoticed and no replacement would be loaded; with two,
    // it would be reported twice.
    EXPECT_EQ(interstitial(0).closedHandlers.size(), 1u);
}

using game::kAdPlaceholder, game::kSampleBannerUnit, game::kSampleInterstitialUnit;
// testFlag swaps the two units for the samples but leaves the app id alone. The language must
// match exactly: "English" and "" are neither of the known ones and get empty identifiers, though
// testFlag still supplies the sample units.
INSTANTIATE_TEST_SUITE_P(
    Builds, Identifiers,
    ::testing::Values(Build{"english", false, game::kEnglishAppId, game::kEnglishBannerUnit,
                            game::kEnglishInterstitialUnit},
                      Build{"english", true, game::kEnglishAppId, kSampleBannerUnit, kSampleInterstitialUnit},
                      Build{"japanese", false, kAdPlaceholder, kAdPlaceholder, kAdPlaceholder},
                      Build{"japanese", true, kAdPlaceholder, kSampleBannerUnit, kSampleInterstitialUnit},
                      Build{"English", false, "", "", ""},
                      Build{"", true, "", kSampleBannerUnit, kSampleInterstitialUnit}),
    [](const auto& info) {
        // gtest needs unique names, and a language can appear with testFlag both on and off, so
        // the suffix tells the rows apart.
        return testing_support::caseName(std::string(info.param.language) + (info.param.testFlag ? " test" : " live"));
    });

// Written out as literals so that a change to either constant fails here instead of passing
// unnoticed through the tests that use the constants.
TEST(AdSettings, TheSampleUnitsAreTheNetworksPublishedOnes) {
    EXPECT_STREQ(game::kSampleBannerUnit, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_STREQ(game::kSampleInterstitialUnit, "ca-app-pub-3940256099942544/1033173712");
}

TEST_F(AdManager, TheFirstScenesManagerIsThePersistentSingleton) {
    boot();
    ASSERT_NE(AdMobManager::instance, nullptr);
    AdMobManager* first = AdMobManager::instance;
    EXPECT_TRUE(first->gameObject().persistent());
    // Changing scene is the real check: the manager has to outlive the scene it was created in.
    ASSERT_TRUE(game::enterStage(engine(), 1));
    frames(2);
    EXPECT_EQ(AdMobManager::instance, first);
}

TEST_F(AdManager, AskedTwiceALoadedInterstitialIsShownOnceAtTheNextGuiPass) {
    boot();
    ads().finishLoading();
    AdMobManager::instance->viewInterstitial();
    // The second request comes before any frame has run, so the two must merge into one show
    // rather than queue up.
    AdMobManager::instance->viewInterstitial();
    EXPECT_EQ(interstitial(0).shows, 0);  // nothing at once
    frames(3);
    EXPECT_EQ(interstitial(0).shows, 1);
}

TEST_F(AdManager, AskedWhileLoadingItIsShownWhenItHasLoadedInWhateverSceneThePlayerIsIn) {
    boot();
    AdMobManager::instance->viewInterstitial();
    // These frames find the request but no loaded ad; the request has to stay pending through them
    // and through the scene change below.
    frames(3);
    EXPECT_EQ(interstitial(0).shows, 0);
    ASSERT_TRUE(game::enterStage(engine(), 1));
    frames(2);
    ads().finishLoading();
    frames(1);
    EXPECT_EQ(interstitial(0).shows, 1);
}

TEST_F(AdManager, OnceClosedTheInterstitialIsDestroyedOnTheNextFrameAndANewOneLoads) {
    boot();
    ads().finishLoading();
    AdMobManager::instance->viewInterstitial();
    frames(1);
    ASSERT_EQ(interstitial(0).shows, 1);
    // Runs the closed handlers on this thread, yet the manager may only note the event here; the
    // destroying and replacing wait for its next frame.
    ScriptedAdSdk::close(interstitial(0));
    EXPECT_FALSE(interstitial(0).destroyed);  // handled on the main thread's next frame
    frames(1);
    EXPECT_TRUE(interstitial(0).destroyed);
    // The replacement is created in the same frame that destroys the closed ad, already loading
    // and with its own handler.
    ASSERT_EQ(ads().interstitials().size(), 2u);
    EXPECT_EQ(interstitial(1).loads.size(), 1u);
    EXPECT_EQ(interstitial(1).closedHandlers.size(), 1u);
    // Makes the new ad ready to show, so the zero shows below can only mean that the close cleared
    // the earlier request.
    ads().finishLoading();
    frames(2);
    EXPECT_EQ(interstitial(1).shows, 0);    // nothing is asked for any more
    EXPECT_EQ(ads().banners().size(), 1u);  // the banner stays
}

TEST_F(AdManager, ALaterManagerGoesAndTheSingletonsAdsAreReplacedNotLeftBehind) {
    boot();
    AdMobManager* first = AdMobManager::instance;
    AdMobManager::instance->viewInterstitial();  // pending: nothing has loaded
    frames(1);
    // Brings in a second manager while the first is still alive.
    loadOn("FxAdMobManager");
    frames(1);
    EXPECT_EQ(AdMobManager::instance, first);
    int managers = 0;
    // The comparison adds 1 for each object of that name, so the total shows whether the later
    // manager has gone.
    for (engine::GameObject* o : engine().objects()) managers += o->name == "AdMobManager";
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(ads().initialized().size(), 2u);  // initialised again
    ASSERT_EQ(ads().banners().size(), 2u);
    ASSERT_EQ(ads().interstitials().size(), 2u);
    // Both old ads must be destroyed when the new pair is made, or two banners would be on screen
    // together.
    EXPECT_TRUE(ads().banners()[0]->destroyed);
    EXPECT_TRUE(interstitial(0).destroyed);
    EXPECT_FALSE(ads().banners()[1]->destroyed);
    ads().finishLoading();
    frames(1);
    EXPECT_EQ(interstitial(1).shows, 1);  // the pending request applies to the new one
}

TEST_F(AdManager, ARetryWithNoLivesLeftAsksForTheInterstitial) {
    boot();
    ads().finishLoading();
    ASSERT_TRUE(game::enterStage(engine(), 1));
    frames(1);
    // No lives left is the condition under which the retry asks for an ad; the ad is already
    // loaded, so the request shows at once as a count.
    DirectorScript::unitCount = 0;
    DirectorScript::stageStatus = game::kMissPlay;
    loadOn("Miss");
    frames(1);
    tap("Again");
    EXPECT_EQ(interstitial(0).shows, 1);
}

TEST_F(AdManager, ARetryWithNoManagerAwakeDropsTheRequest) {
    bootAndEnter(1);
    // The destroyed manager is gone after the next frame, and instance must be null by then so
    // that the retry can tell there is nobody to ask.
    engine().destroy(AdMobManager::instance->gameObject());
    frames(1);
    ASSERT_EQ(AdMobManager::instance, nullptr);
    DirectorScript::unitCount = 0;
    loadOn("Miss");
    frames(1);
    tap("Again");
    // The retry itself must still work without an ad: lives are refilled to 5 and the stage is
    // loaded again.
    EXPECT_EQ(DirectorScript::unitCount, 5);
    EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{"Stage1"});
}

// The SDK closes the ad on a thread of its own while the main thread runs
// frames. Had the handler touched the manager's state there, ThreadSanitizer
// would report the race on show and interstitialAd.
TEST_F(AdManager, TheClosedNotificationFromAnotherThreadIsHandledOnTheMainThread) {
    boot();
    ads().finishLoading();
    AdMobManager::instance->viewInterstitial();
    frames(1);
    ASSERT_EQ(interstitial(0).shows, 1);
    // Taken here so that the other thread never touches the list of interstitials, which the main
    // thread extends when the replacement is created.
    ScriptedAdSdk::Ad& shown = interstitial(0);
    std::thread sdk([&shown] { ScriptedAdSdk::close(shown); });
    // Bounds the loop, so a notification that never arrives fails the size check below instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ads().interstitials().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        AdMobManager::instance->viewInterstitial();  // main-thread writes beside the notification
        frames(1);
        std::this_thread::yield();
    }
    // Must come before the assertions: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable terminates the program.
    sdk.join();
    ASSERT_EQ(ads().interstitials().size(), 2u);
    EXPECT_TRUE(interstitial(0).destroyed);
    EXPECT_EQ(interstitial(1).loads.size(), 1u);
}

}  // namespace
