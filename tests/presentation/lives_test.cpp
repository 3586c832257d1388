// The life icons and the top bar on a stage, in the menu and at the ending.
#include <gtest/gtest.h>

#include <string>

#include "core/DirectorScript.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameTest.h"
#include "support/CaseName.h"

namespace {

using game::DirectorScript;

struct LivesCase {
    const char* scene;
    int playStage;
    int lives;
    int iconsShown;  // icons 1 to iconsShown in the row, the rest parked
    float barY;
};

std::ostream& operator<<(std::ostream& o, const LivesCase& c) {
    return o << c.scene << ", playStage " << c.playStage << ", " << c.lives << " lives";
}

class LivesDisplay : public testing_support::GameTest, public ::testing::WithParamInterface<LivesCase> {};
class LivesDisplayInPlay : public testing_support::GameTest {
protected:
    // Booted, and two frames into Stage1 with three lives.
    void enterStage1() {
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
        DirectorScript::playStage = 1;
        load("Stage1");
        DirectorScript::unitCount = 3;
        frames(2);
    }
};

TEST_P(LivesDisplay, ShowsOneIconPerLifeOnAStageAndParksEverythingOffStage) {
    const LivesCase& c = GetParam();
    std::string err;
    ASSERT_TRUE(game::boot(engine(), &err)) << err;
    const std::uint64_t bar = object("TopBar").id();
    DirectorScript::playStage = c.playStage;
    load(c.scene);
    DirectorScript::unitCount = c.lives;
    frames(1);

    const float xs[] = {-2.5f, -2.2f, -1.9f, -1.6f, -1.3f};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("icon " + std::to_string(k));
        const float y = k <= c.iconsShown ? 6.5f : 7.5f;
        EXPECT_EQ(object("LifeIcon" + std::to_string(k)).position(), (engine::Vec3{xs[k - 1], y, 0.0f}));
    }
    EXPECT_EQ(object("TopBar").position(), (engine::Vec3{0.0f, c.barY, 10.0f}));
    EXPECT_EQ(object("TopBar").id(), bar);  // the first scene's bar, kept through the loads
}

INSTANTIATE_TEST_SUITE_P(Table, LivesDisplay,
                         ::testing::Values(LivesCase{"Stage1", 12, 3, 3, 6.5f}, LivesCase{"Stage1", 1, 5, 5, 6.5f},
                                           LivesCase{"Stage1", 1, 8, 5, 6.5f}, LivesCase{"Stage1", 1, 0, 0, 6.5f},
                                           LivesCase{"Stage1", 60, -2, 0, 6.5f}, LivesCase{"Stage1", 60, 1, 1, 6.5f},
                                           LivesCase{"Menu", 0, 5, 0, 7.5f}, LivesCase{"Stage61", 61, 5, 0, 7.5f},
                                           LivesCase{"Stage1", -1, 5, 0, 7.5f}),
                         [](const auto& info) {
                             const LivesCase& c = info.param;
                             return testing_support::caseName(std::string(c.scene) + " playStage " +
                                                              testing_support::numberName(c.playStage) + " lives " +
                                                              testing_support::numberName(c.lives));
                         });

// The bar and icons skip writes when they already stand in place; a life
// lost, or anything else moving them, still puts them right on the next frame.
TEST_F(LivesDisplayInPlay, FollowsALifeLostAndComesBackWhenMovedElsewhere) {
    enterStage1();
    engine::GameObject& icon3 = object("LifeIcon3");
    engine::GameObject& bar = object("TopBar");
    EXPECT_EQ(icon3.position(), (engine::Vec3{-1.9f, 6.5f, 0.0f}));

    DirectorScript::unitCount = 2;
    frames(1);
    EXPECT_EQ(icon3.position(), (engine::Vec3{-1.9f, 7.5f, 0.0f}));

    icon3.setLocalPosition({0.0f, 0.0f, 0.0f});
    bar.setPosition(engine::Vec3{1.0f, 2.0f, 10.0f});
    frames(1);
    EXPECT_EQ(bar.position(), (engine::Vec3{0.0f, 6.5f, 10.0f}));
    EXPECT_EQ(icon3.position(), (engine::Vec3{-1.9f, 7.5f, 0.0f}));
    EXPECT_EQ(object("LifeIcon1").position(), (engine::Vec3{-2.5f, 6.5f, 0.0f}));
}

// The row follows the lives and the stage played, apart from the status:
// a write of the stage alone (no scene load, no status) still moves it, and
// the pause button, which follows the status and the stage.
TEST_F(LivesDisplayInPlay, AStageWrittenAloneStillMovesTheRowAndThePauseButton) {
    enterStage1();
    DirectorScript::stageStatus = game::kPlay;
    frames(1);
    const auto* pauseButton = object("PauseButton").getComponent<engine::SpriteRenderer>();
    ASSERT_EQ(pauseButton->sprite.id, "button_pause");
    ASSERT_EQ(object("LifeIcon1").position(), (engine::Vec3{-2.5f, 6.5f, 0.0f}));

    DirectorScript::playStage = 0;
    frames(1);
    EXPECT_EQ(object("LifeIcon1").position(), (engine::Vec3{-2.5f, 7.5f, 0.0f}));
    EXPECT_EQ(object("TopBar").position(), (engine::Vec3{0.0f, 7.5f, 10.0f}));
    EXPECT_EQ(pauseButton->sprite.id, "");
}

}  // namespace
