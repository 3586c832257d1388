// A shot that clears and one that misses, through the real first stage.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CameraScript.h"
#include "core/DirectorScript.h"
#include "game/Simulation.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameTest.h"

namespace {

using D = game::DirectorScript;
using testing_support::GameTest;

// Pulls the player in stage 1 and follows the shot to its result. The status goes from kStandBy
// through kPlay to kClear or kMiss, and on to kClearPlay or kMissPlay once the overlay scene is
// loaded. The tests check the static state and the memory store at those points, because progress
// is stored at the clear but a life only with the overlay.
class StageOne : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bootAndEnter(1);
        frames(1);
    }
    // Plays a pull and runs until the status leaves "play".
    void shoot(engine::Vec2 drag) {
        gesture(object("Player").position().xy(), drag);
        // Stand-by counts as running too, since the launch comes after the gesture. The limit of
        // 1000 frames ends a shot that never settles, and the status check after shoot() then
        // fails.
        for (int i = 0; i < 1000 && (D::stageStatus == game::kStandBy || D::stageStatus == game::kPlay); ++i) frames(1);
    }
};

TEST_F(StageOne, AClearStoresProgressShowsConfettiAtOnceAndTheOverlayHalfASecondLater) {
    shoot({0, -1.8f});
    ASSERT_EQ(D::stageStatus, game::kClear);
    EXPECT_EQ(D::clearStage, 1);
    EXPECT_EQ(memoryStore().getInt("clearStage"), 1);
    EXPECT_TRUE(engine().isLoaded("Confetti"));
    EXPECT_FALSE(engine().isLoaded("Clear"));
    EXPECT_EQ(engine().find("Player"), nullptr);
    EXPECT_EQ(engine().find("GoalMark"), nullptr);
    EXPECT_EQ(engine().find("ComeOn"), nullptr);
    EXPECT_EQ(object("Goal").getComponent<engine::SpriteRenderer>()->sprite.id, "goal_cleared");
    EXPECT_EQ(audio().playCount("goal1"), 1);
    EXPECT_EQ(audio().playCount("goal2"), 1);
    EXPECT_NE(engine().find("Particle"), nullptr);

    // The camera shakes for 0.2 s of frames from the frame of the clear on,
    // then is back where it was.
    engine::GameObject& cam = object("MainCamera");
    // The frame of the clear has already taken 0.02 s from the 0.2 s.
    EXPECT_NEAR(game::CameraScript::shakeTime, 0.18f, 1e-5f);
    frames(10);
    // Ten more frames give 0.18 - 0.2 = -0.02. The camera is still displaced in the frame that
    // passes zero; the next one sets the time to exactly 0 and puts it back.
    EXPECT_NEAR(game::CameraScript::shakeTime, -0.02f, 1e-5f);
    EXPECT_NE(cam.position(), (engine::Vec3{0, 0, -10}));
    frames(1);
    EXPECT_EQ(game::CameraScript::shakeTime, 0.0f);
    EXPECT_EQ(cam.position(), (engine::Vec3{0, 0, -10}));
    // 10 + 1 + 15 frames of 0.02 s make 0.52 s, just past the half second.
    frames(15);
    EXPECT_TRUE(engine().isLoaded("Clear"));
    EXPECT_EQ(D::stageStatus, game::kClearPlay);
    EXPECT_EQ(D::unitCount, 3);
}

TEST_F(StageOne, ClearingAStageBelowTheProgressWritesNothing) {
    // Set in the static field only, not in the store, so a key found there later could come only
    // from the clear.
    D::clearStage = 10;
    shoot({0, -1.8f});
    ASSERT_EQ(D::stageStatus, game::kClear);
    EXPECT_EQ(D::clearStage, 10);
    EXPECT_FALSE(memoryStore().hasKey("clearStage"));
}

TEST_F(StageOne, AMissTakesOneLifeAndStoresItWhenTheOverlayComes) {
    shoot({0, -0.8f});
    ASSERT_EQ(D::stageStatus, game::kMiss);
    EXPECT_EQ(D::unitCount, 3);
    seconds(0.5f);
    EXPECT_TRUE(engine().isLoaded("Miss"));
    EXPECT_EQ(D::stageStatus, game::kMissPlay);
    EXPECT_EQ(D::unitCount, 2);
    EXPECT_EQ(memoryStore().getInt("unitCount"), 2);
    EXPECT_FALSE(memoryStore().hasKey("clearStage"));
}

}  // namespace
