// The whole road, headless, driven by pointer presses on the real buttons'
// positions: the first scene, the menu, stage 1 cleared, next, stage 2
// missed, retry, missed again, back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DirectorScript.h"
#include "game/Simulation.h"
#include "menu/ButtonTest.h"
#include "platform/scene/SceneLibrary.h"

namespace {

using game::DirectorScript;

class Road : public testing_support::ButtonTest {
protected:
    std::vector<std::string> scenes() { return engine().loadedScenes(); }
    // Counts the icons standing exactly at height 6.5, a value a float holds exactly. All five
    // icons are looked up by name, in the menu as well as in a stage.
    int livesShown() {
        int n = 0;
        for (int k = 1; k <= 5; ++k) n += object("LifeIcon" + std::to_string(k)).position().y == 6.5f;
        return n;
    }
    std::string play(const game::Shot& shot) { return game::playShot(engine(), shot, {}).outcome; }
};

// One engine and one store serve the whole road, so each step starts from the scenes and lives the
// last one left, and the order matters.
TEST_F(Road, FromTheFirstSceneThroughTwoStagesAndBackToTheMenu) {
    std::string err;
    ASSERT_TRUE(game::boot(engine(), &err)) << err;
    EXPECT_EQ(scenes(), std::vector<std::string>{"Menu"});
    // A frame runs between a scene change and the next tap or icon count.
    frames(1);

    tap("StageButton1");
    ASSERT_EQ(scenes(), std::vector<std::string>{"Stage1"});
    EXPECT_EQ(DirectorScript::playStage, 1);
    frames(1);
    EXPECT_EQ(livesShown(), 3);

    // The clearing shot comes from the scene's own data, so Stage1 must carry one.
    const engine::ShotDesc reference = *engine().scenes().scene("Stage1").shot;
    ASSERT_EQ(play({reference.drag, reference.releaseAt}), game::kClear);
    // The stage stays loaded beneath the scenes added on clearing, and the comparison also checks
    // their order.
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Stage1", "Confetti", "Clear"}));
    EXPECT_EQ(memoryStore().getInt("clearStage"), 1);

    frames(1);
    tap("ToNext");
    ASSERT_EQ(scenes(), std::vector<std::string>{"Stage2"});
    EXPECT_EQ(DirectorScript::playStage, 2);

    // Used for both misses, so the lives go from 3 to 2 and then to 1.
    const game::Shot shortPull{{0.0f, -0.5f}, 0.5f};
    ASSERT_EQ(play(shortPull), game::kMiss);
    EXPECT_EQ(scenes(), (std::vector<std::string>{"Stage2", "Miss"}));
    EXPECT_EQ(DirectorScript::unitCount, 2);
    // The loss is checked in the store as well as in the static.
    EXPECT_EQ(memoryStore().getInt("unitCount"), 2);

    frames(1);
    tap("Again");
    ASSERT_EQ(scenes(), std::vector<std::string>{"Stage2"});
    EXPECT_EQ(DirectorScript::playStage, 2);
    frames(1);
    // Retrying reloads the stage but does not give the lost life back.
    EXPECT_EQ(livesShown(), 2);
    ASSERT_EQ(play(shortPull), game::kMiss);
    EXPECT_EQ(DirectorScript::unitCount, 1);

    frames(1);
    tap("ToMenu");
    EXPECT_EQ(scenes(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(DirectorScript::playStage, 0);
    EXPECT_EQ(DirectorScript::stageStatus, game::kMenu);
    frames(1);
    // One life is still left here, yet no icon stands in the counted row in the menu.
    EXPECT_EQ(livesShown(), 0);
    EXPECT_EQ(ads().interstitials().at(0)->shows, 0);  // lives were left at every retry
}

}  // namespace
