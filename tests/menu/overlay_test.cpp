// The result overlays' retry, menu and next buttons with and without lives,
// and the way on from the last stage to the ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "support/CaseName.h"

namespace {

using game::DirectorScript;

constexpr int kStoredLives = 7;  // what the last miss stored: never touched by a button

struct OverlayCase {
    const char* overlay;
    const char* button;
    int lives;
    const char* scene;  // loaded by the release, replacing the rest
    int playStage;      // after the release
    int livesAfter;
    int interstitialShows;
};

// Lets a failing case print its overlay, button and lives in readable form.
std::ostream& operator<<(std::ostream& o, const OverlayCase& c) {
    return o << c.overlay << "/" << c.button << " with " << c.lives << " lives";
}

class OverlayButton : public testing_support::ButtonTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayButton, CarriesThePlayerOnWithTheLivesRule) {
    const OverlayCase& c = GetParam();
    memoryStore().setInt("unitCount", kStoredLives);
    bootAndEnter(1);
    ads().finishLoading();  // an interstitial is ready
    frames(1);
    // Set after the boot so that the lives in memory differ from the stored 7; a button that wrote
    // its count to the store would then show.
    DirectorScript::unitCount = c.lives;
    // Wrapped in a string because comparing two char pointers would compare addresses, not text.
    DirectorScript::stageStatus = std::string(c.overlay) == "Clear" ? game::kClearPlay : game::kMissPlay;
    loadOn(c.overlay);
    frames(1);

    tap(c.button);

    EXPECT_EQ(clicks(), 1);
    // The whole list is compared, so the overlay and the old stage must both be gone.
    EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{c.scene});
    EXPECT_EQ(DirectorScript::playStage, c.playStage);
    EXPECT_EQ(DirectorScript::unitCount, c.livesAfter);
    EXPECT_EQ(memoryStore().getInt("unitCount"), kStoredLives);
    // Stops the test unless there is exactly one interstitial, since the next line reads the first
    // element.
    ASSERT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(ads().interstitials()[0]->shows, c.interstitialShows);
    if (std::string(c.button) == "ToMenu") {
        EXPECT_EQ(DirectorScript::stageStatus, game::kMenu);
    }
}

// With lives left, no button changes them. At zero or below, retry and menu both refill to 5, but
// only retry shows the interstitial: Again at -2 gives 5 lives and one show, ToMenu at 0 gives 5
// and none. Next carries the count on as it is, so -1 stays -1. The menu counts as stage 0.
INSTANTIATE_TEST_SUITE_P(Table, OverlayButton,
                         ::testing::Values(OverlayCase{"Miss", "Again", 1, "Stage1", 1, 1, 0},
                                           OverlayCase{"Miss", "Again", 0, "Stage1", 1, 5, 1},
                                           OverlayCase{"Miss", "Again", -2, "Stage1", 1, 5, 1},
                                           OverlayCase{"Miss", "ToMenu", 1, "Menu", 0, 1, 0},
                                           OverlayCase{"Miss", "ToMenu", 0, "Menu", 0, 5, 0},
                                           OverlayCase{"Clear", "ToMenu", -1, "Menu", 0, 5, 0},
                                           OverlayCase{"Clear", "ToNext", 1, "Stage2", 2, 1, 0},
                                           OverlayCase{"Clear", "ToNext", 0, "Stage2", 2, 0, 0},
                                           OverlayCase{"Clear", "ToNext", -1, "Stage2", 2, -1, 0}),
                         [](const auto& info) {
                             // The lives are part of the name because rows share overlay and
                             // button, as Miss with Again does at 1, 0 and -2, and test names must
                             // be unique. They go through numberName since a minus sign is not
                             // allowed in a test name.
                             return testing_support::caseName(std::string(info.param.overlay) + " " + info.param.button +
                                                              " lives " + testing_support::numberName(info.param.lives));
                         });

using Ending = testing_support::ButtonTest;

TEST_F(Ending, NextAfterTheLastStageLeadsToTheEndingWhichPlaysItsMusic) {
    bootAndEnter(1);
    // Only the stage number is moved to the last stage; the loaded scene is still the first. The
    // next button goes by this number, so 60 becomes 61 and Stage61 is loaded.
    DirectorScript::playStage = 60;
    DirectorScript::stageStatus = game::kClearPlay;
    loadOn("Clear");
    frames(1);
    tap("ToNext");
    EXPECT_EQ(DirectorScript::playStage, 61);
    EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{"Stage61"});
    frames(1);
    EXPECT_EQ(audio().playCount("ending"), 1);
}

}  // namespace
