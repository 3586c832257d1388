// The pause: the top bar's button and the back button open the overlay over
// a stage whose time stands still; resume goes on where it stood, and retry
// or menu cost the life of a shot that is under way, stored at once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/DirectorScript.h"
#include "core/Pause.h"
#include "core/PlayerScript.h"
#include "game/Simulation.h"
#include "menu/ButtonTest.h"
#include "menu/PauseOverlay.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using D = game::DirectorScript;

constexpr engine::Vec2 kClearingPull{0, -1.8f};  // on Stage1
constexpr engine::Vec2 kShortPull{0, -0.8f};     // a miss on Stage1

class Pause : public testing_support::StageOneTest {
protected:
    // Runs frames until the shot is decided; the step it was decided at,
    // counted from the stage's start.
    std::uint64_t stepOfTheOutcome(std::uint64_t stageStart) {
        for (int i = 0; i < 600 && (D::stageStatus == game::kStandBy || D::stageStatus == game::kPlay); ++i)
            frames(1);
        return engine().stepCount() - stageStart;
    }
    bool pauseShown() { return engine().isLoaded(game::kPauseScene); }
    std::string pauseButtonSprite() { return object("PauseButton").getComponent<engine::SpriteRenderer>()->sprite.id; }
};

TEST_F(Pause, TheTopBarButtonStopsTimeUnderTheOverlayAndResumeGoesOnAsIfNothingHappened) {
    // The same shot, once without a pause: where and when it ends.
    const std::uint64_t start = engine().stepCount();
    gesture(object("Player").position().xy(), kClearingPull);
    const std::uint64_t unpaused = stepOfTheOutcome(start);
    ASSERT_EQ(D::stageStatus, game::kClear);

    std::string err;
    ASSERT_TRUE(game::enterStage(engine(), 1, &err)) << err;
    frames(1);
    const std::uint64_t again = engine().stepCount();
    gesture(object("Player").position().xy(), kClearingPull);
    frames(10);
    ASSERT_EQ(D::stageStatus, game::kPlay);
    EXPECT_EQ(pauseButtonSprite(), "button_pause");
    tap("PauseButton");
    ASSERT_TRUE(pauseShown());
    EXPECT_TRUE(audio().ducked());
    EXPECT_EQ(clicks(), 1);
    const std::uint64_t steps = engine().stepCount();
    const engine::Vec3 where = object("Player").position();
    frames(200);  // four seconds
    EXPECT_EQ(engine().stepCount(), steps);
    EXPECT_EQ(object("Player").position(), where);
    EXPECT_EQ(D::stageStatus, game::kPlay);
    EXPECT_EQ(pauseButtonSprite(), "");  // under the veil there is nothing to pause

    tap("ToResume");
    EXPECT_FALSE(pauseShown());
    EXPECT_FALSE(audio().ducked());
    EXPECT_EQ(stepOfTheOutcome(again), unpaused);
    EXPECT_EQ(D::stageStatus, game::kClear);
    EXPECT_EQ(D::unitCount, 3);
}

// The pause button asks every frame; its answer follows the loaded
// scenes, also in a new engine where the last one stood (a kept answer of
// the old engine must not carry over).
TEST_F(Pause, CanPauseFollowsTheLoadedScenes) {
    ASSERT_TRUE(game::canPause(engine()));
    ASSERT_TRUE(engine().loadSceneNow("Clear", engine::LoadMode::Additive));
    EXPECT_FALSE(game::canPause(engine()));
    engine().unloadScene("Clear");
    EXPECT_TRUE(game::canPause(engine()));
    makeEngine();
    D::playStage = 1;
    D::stageStatus = game::kStandBy;
    EXPECT_FALSE(game::canPause(engine())) << "no stage is loaded in the new engine";
}

TEST_F(Pause, PressingThePauseButtonIsNoPull) {
    tap("PauseButton");
    EXPECT_FALSE(D::mouseUpFlag);
    tap("ToResume");
    frames(20);
    EXPECT_EQ(D::stageStatus, game::kStandBy);
}

TEST_F(Pause, TheMissOverlayWaitsWhilePaused) {
    shootUntil(kShortPull, game::kMiss);
    EXPECT_FALSE(game::backPressed(engine(), true));
    ASSERT_TRUE(pauseShown());
    frames(100);
    EXPECT_FALSE(engine().isLoaded("Miss"));
    EXPECT_EQ(D::unitCount, 3);
    game::backPressed(engine(), true);  // back on the overlay goes on
    EXPECT_FALSE(pauseShown());
    frames(30);
    EXPECT_TRUE(engine().isLoaded("Miss"));
    EXPECT_EQ(D::unitCount, 2);
}

// Leaving from the pause overlay, by its buttons, with the shot in each
// state: the life a shot under way costs is taken once and stored first.
struct LeaveCase {
    const char* name;
    const char* status;  // reached before the pause: standBy, play or miss
    const char* button;  // PauseToMenu or PauseAgain
    int lives;           // before the shot
    int livesAfter;      // in memory, after the button
    int storedAfter;     // in the store
    const char* scene;   // loaded by the button
    int interstitialShows;
};

std::ostream& operator<<(std::ostream& o, const LeaveCase& c) { return o << c.name; }

class PauseLeave : public Pause, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PauseLeave, CostsTheLifeOfAShotUnderWay) {
    const LeaveCase& c = GetParam();
    ads().finishLoading();
    D::unitCount = c.lives;
    memoryStore().setInt("unitCount", c.lives);
    if (std::string(c.status) == game::kPlay) {
        gesture(object("Player").position().xy(), kClearingPull);
        frames(5);
        ASSERT_EQ(D::stageStatus, game::kPlay);
    } else if (std::string(c.status) == game::kMiss) {
        shootUntil(kShortPull, game::kMiss);
    }
    game::backPressed(engine(), true);  // Escape, or Android's back
    ASSERT_TRUE(pauseShown());
    frames(1);
    tap(c.button);
    EXPECT_EQ(D::unitCount, c.livesAfter);
    EXPECT_EQ(memoryStore().getInt("unitCount"), c.storedAfter);
    EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{c.scene});
    EXPECT_FALSE(engine().paused());
    ASSERT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(ads().interstitials()[0]->shows, c.interstitialShows);
    // Nothing more is taken later: no miss overlay comes for that shot.
    frames(60);
    EXPECT_EQ(D::unitCount, c.livesAfter);
    EXPECT_FALSE(engine().isLoaded("Miss"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PauseLeave,
    ::testing::Values(LeaveCase{"MenuBeforeTheShot", "standBy", "PauseToMenu", 3, 3, 3, "Menu", 0},
                      LeaveCase{"MenuInFlight", "play", "PauseToMenu", 3, 2, 2, "Menu", 0},
                      LeaveCase{"MenuBeforeTheMissOverlay", "miss", "PauseToMenu", 3, 2, 2, "Menu", 0},
                      LeaveCase{"MenuInFlightWithTheLastLife", "play", "PauseToMenu", 1, 5, 0, "Menu", 0},
                      LeaveCase{"RetryBeforeTheShot", "standBy", "PauseAgain", 3, 3, 3, "Stage1", 0},
                      LeaveCase{"RetryInFlight", "play", "PauseAgain", 3, 2, 2, "Stage1", 0},
                      LeaveCase{"RetryInFlightWithTheLastLife", "play", "PauseAgain", 1, 5, 0, "Stage1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pause, BackLeavesTheGameOnlyFromTheMenuAndGoesToTheMenuFromAResultOverlay) {
    shootUntil(kShortPull, game::kMiss);
    frames(30);
    ASSERT_TRUE(engine().isLoaded("Miss"));
    EXPECT_EQ(pauseButtonSprite(), "");
    EXPECT_FALSE(game::backPressed(engine(), true));
    frames(1);
    EXPECT_TRUE(engine().isLoaded("Menu"));
    EXPECT_EQ(D::unitCount, 2);  // the miss overlay took it, once
    EXPECT_TRUE(game::backPressed(engine(), true));
    EXPECT_FALSE(game::backPressed(engine(), false));  // a page is not left
}

TEST_F(Pause, AWaitForAnOverlayCutShortLeavesNoHeadStartToTheNextStage) {
    shootUntil(kClearingPull, game::kClear);
    frames(20);  // 0.4 s of the half second before the clear overlay
    game::backPressed(engine(), true);
    tap("PauseToMenu");
    std::string err;
    ASSERT_TRUE(game::enterStage(engine(), 1, &err)) << err;
    frames(1);
    shootUntil(kShortPull, game::kMiss);
    frames(20);
    EXPECT_FALSE(engine().isLoaded("Miss"));
    frames(10);
    EXPECT_TRUE(engine().isLoaded("Miss"));
}

// The miss overlay's retry says when an interstitial comes first.
struct AdMarkCase {
    int livesAfterTheMiss;
    bool shown;
};

std::ostream& operator<<(std::ostream& o, const AdMarkCase& c) { return o << c.livesAfterTheMiss << " lives left"; }

class MissAdMark : public Pause, public ::testing::WithParamInterface<AdMarkCase> {};

TEST_P(MissAdMark, ShowsBesideTheRetryWithNoLifeLeft) {
    D::unitCount = GetParam().livesAfterTheMiss + 1;
    shootUntil(kShortPull, game::kMiss);
    frames(30);
    ASSERT_TRUE(engine().isLoaded("Miss"));
    EXPECT_EQ(object("AgainAd").getComponent<engine::SpriteRenderer>()->sprite.id,
              GetParam().shown ? "retry_ad_en" : "");
}

INSTANTIATE_TEST_SUITE_P(Table, MissAdMark,
                         ::testing::Values(AdMarkCase{2, false}, AdMarkCase{1, false}, AdMarkCase{0, true},
                                           AdMarkCase{-1, true}),
                         [](const auto& info) {
                             const int n = info.param.livesAfterTheMiss;
                             return (n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n)) + "LivesLeft";
                         });

}  // namespace
