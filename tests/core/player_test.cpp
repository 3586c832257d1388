// The player body: launch, speed cap, the bear's boost, rest and fall-off.
#include <gtest/gtest.h>

#include <utility>

#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "core/PlayerScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameTest.h"

namespace {

using D = game::DirectorScript;
using P = game::PlayerScript;
using testing_support::GameTest;

class Player : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxPlayerField");
        frames(1);
        body = object("Player").getComponent<engine::RigidBody>();
    }
    engine::RigidBody* body = nullptr;
};

TEST_F(Player, AReleasedPullLaunchesOnceWithAForceForOneStep) {
    EXPECT_EQ(D::stageStatus, game::kStandBy);
    gesture({0, 0}, {0, -1});  // handled in this frame, after its step
    EXPECT_EQ(D::stageStatus, game::kStandBy);
    frames(1);
    EXPECT_EQ(D::stageStatus, game::kPlay);
    EXPECT_EQ(audio().playCount("launch"), 1);
    // Force (0, 400) for one 0.02 s step on mass 1: 8 units/s, then Box2D's drag.
    const engine::Vec2 v = body->velocity();
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_NEAR(v.y, 8.0f / (1.0f + 0.02f * 1.2f), 1e-4f);
    // A second release during the shot does nothing.
    gesture({0, 0}, {0, -2});
    frames(2);
    EXPECT_EQ(audio().playCount("launch"), 1);
}

TEST_F(Player, ALaunchWaitsForThePlayerToBeAtRest) {
    body->setVelocity({0.5f, 0.0f});
    gesture({0, 0}, {0, -1});
    frames(5);
    EXPECT_EQ(D::stageStatus, game::kStandBy);  // still moving: no launch
    body->setVelocity({0.0f, 0.0f});
    frames(2);
    EXPECT_EQ(D::stageStatus, game::kPlay);
}

TEST_F(Player, ATapIsNotAShotAndThePlayerCanPullAgain) {
    gesture({0, 0}, {0.05f, -0.05f});
    frames(3);
    EXPECT_EQ(D::stageStatus, game::kStandBy);
    EXPECT_EQ(audio().playCount("launch"), 0);
    EXPECT_EQ(body->velocity(), (engine::Vec2{0, 0}));
    gesture({0, 0}, {0, -1});
    frames(1);
    EXPECT_EQ(D::stageStatus, game::kPlay);
}

TEST_F(Player, SpeedIsCappedAtTwentyAndTheBearRaisesTheCapToFortyForGood) {
    body->setVelocity({25.0f, 0.0f});  // heading for the bear at x 5
    frames(1);
    EXPECT_NEAR(body->velocity().length(), 20.0f / (1.0f + 0.02f * 1.2f), 1e-3f);
    for (int i = 0; i < 30 && body->velocity().length() < 30.0f; ++i) frames(1);
    EXPECT_NEAR(body->velocity().length(), 40.0f, 1e-3f);  // set at the hit, in its new direction
    EXPECT_LT(body->velocity().x, 0.0f);                   // bounced back
    EXPECT_FLOAT_EQ(object("Player").getComponent<P>()->maxSpeed, 40.0f);
    body->setVelocity({-45.0f, 0.0f});
    frames(2);
    EXPECT_LE(body->velocity().length(), 40.0f);
    EXPECT_GT(body->velocity().length(), 38.0f);
}

TEST_F(Player, ComingToRestDuringTheShotIsAMissButNotBeforeIt) {
    body->setVelocity({0.05f, 0.0f});
    frames(2);
    EXPECT_EQ(D::stageStatus, game::kStandBy);
    D::stageStatus = game::kPlay;
    frames(2);
    EXPECT_EQ(D::stageStatus, game::kMiss);
    EXPECT_EQ(body->velocity(), (engine::Vec2{0, 0}));
}

TEST_F(Player, AShotStoppedDeadIsAMissButTheLaunchingStepIsNot) {
    gesture({0, 0}, {0, -1});
    frames(1);  // the launch: the speed published in that step is still 0
    ASSERT_EQ(D::stageStatus, game::kPlay);
    frames(3);
    EXPECT_EQ(D::stageStatus, game::kPlay);
    body->setVelocity({0.0f, 0.0f});  // as a slow bounce off a panel can leave it
    frames(2);
    EXPECT_EQ(D::stageStatus, game::kMiss);
}

TEST_F(Player, TheFallOffGoesOnInAStepThatCapsOrStopsAndThePlaceIsPublishedFromBeforeIt) {
    struct Case {
        const char* what;
        engine::Vec2 velocity;
        std::string_view status;
    };
    engine::GameObject& o = object("Player");
    const engine::Vec2 size = o.localScale().xy();
    for (const Case c : {Case{"capped", {25, 0}, game::kPlay}, Case{"stopped", {0.05f, 0}, game::kPlay},
                         Case{"moving", {5, 0}, game::kPlay}, Case{"at rest", {0, 0}, game::kStandBy}}) {
        o.setPosition(engine::Vec2{1, 1});
        o.setLocalScale(size);
        body->setVelocity(c.velocity);
        D::stageStatus = c.status;
        P::playerOutTime = game::kFallOffTime;
        frames(1);
        // Published as of the step's start, before the fall-off moved it.
        EXPECT_EQ(P::playerPos, (engine::Vec2{1, 1})) << c.what;
        EXPECT_EQ(P::playerScale, size) << c.what;
        EXPECT_NEAR(P::playerOutTime, game::kFallOffTime - 0.02f, 1e-6f) << c.what;
        EXPECT_NEAR(o.localScale().x, size.x - 0.01f, 1e-5f) << c.what;
        EXPECT_NEAR(o.localScale().y, size.y - 0.01f, 1e-5f) << c.what;
    }
}

TEST_F(Player, ARetriedStageStartsWithThePlayerAtRestAndItsAimIndicator) {
    P::playerVelocity = 0.09f;  // as the last step of a missed shot leaves it
    load("Stage1");
    frames(1, 0.005f);  // a frame before any physics step, as when a button reloads the stage
    EXPECT_EQ(P::playerVelocity, 0.0f);
    EXPECT_NE(engine().find("ArrowShaft"), nullptr);
}

class FallOff : public GameTest {};

TEST_F(FallOff, LeavingTheStageShrinksAndDriftsForHalfASecondAndTheSensorGoes) {
    load("FxPlayerEdge");
    frames(1);
    engine::GameObject& player = object("Player");
    auto* rb = player.getComponent<engine::RigidBody>();
    rb->setDrag(0.0f);
    rb->setVelocity({5.0f, 0.0f});  // the stage edge is at x 2, the goal beyond it
    int steps = 0;
    while (P::playerOutTime == 0.0f && steps < 100) {
        frames(1);
        ++steps;
    }
    ASSERT_FLOAT_EQ(P::playerOutTime, 0.5f);
    EXPECT_FALSE(P::playerOnStage);
    // 25 steps at 0.02 s; the drift comes on top of the body's own motion.
    const engine::Vec3 start = player.position();
    float ownMotion = 0.0f;
    for (int i = 0; i < 25; ++i) {
        frames(1);
        ownMotion += rb->velocity().x * 0.02f;
        if (i == 0) {
            EXPECT_EQ(engine().find("TruePlayer"), nullptr);  // the sensor removes itself
        }
    }
    EXPECT_NEAR(player.position().x - start.x - ownMotion, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(P::playerOutTime, 0.0f);
    EXPECT_NEAR(player.localScale().x, 0.75f, 1e-4f);
    EXPECT_NEAR(player.localScale().y, 0.75f, 1e-4f);
    EXPECT_NEAR(player.position().y - start.y, -0.25f, 1e-4f);
    EXPECT_EQ(player.layer, 9);
    EXPECT_EQ(player.getComponent<engine::SpriteRenderer>()->order, 2);
    EXPECT_FLOAT_EQ(rb->drag(), 3.0f);
    EXPECT_FALSE(player.getComponent<engine::TrailRenderer>()->enabled);
    // The body drifted into the goal zone beyond the edge: no clear.
    seconds(3);
    EXPECT_NE(D::stageStatus, game::kClear);
    EXPECT_NE(D::stageStatus, game::kClearPlay);
}

// Stage31 has a hole just before its goal: this pull drops the player into
// it in the step before its sensor reaches the goal zone.
const game::Shot kIntoTheHole{{-1.64f, 0.0f}, 0.5f};

TEST_F(FallOff, APlayerThatDropsIntoAHoleBesideTheGoalMisses) {
    const game::SimulationResult r = game::simulate("Stage31", kIntoTheHole);
    EXPECT_EQ(r.outcome, "miss");
    EXPECT_EQ(r.clearStage, 0);
}

TEST_F(FallOff, AStageLoadedMidFallStartsWithAWholePlayerWhoseShotPlays) {
    bootAndEnter(31);
    frames(1);
    gesture(object("Player").position().xy(), kIntoTheHole.drag);
    for (int i = 0; i < 200 && P::playerOutTime == 0.0f; ++i) frames(1);
    ASSERT_GT(P::playerOutTime, 0.3f);
    std::string err;
    ASSERT_TRUE(game::enterStage(engine(), 32, &err)) << err;  // as leaving for the next stage would
    const auto& shot = engine().scenes().scene("Stage32").shot;
    ASSERT_TRUE(shot);
    game::SimulationOptions opt;
    bool firstStep = true;
    opt.afterStep = [&](const engine::Engine& e) {
        if (!std::exchange(firstStep, false)) return;
        const engine::GameObject* player = e.findWithTag("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->localScale().x, 1.0f);
        EXPECT_NE(player->layer, 9);
        EXPECT_NE(e.find("TruePlayer"), nullptr);
    };
    EXPECT_EQ(game::playShot(engine(), {shot->drag, shot->releaseAt}, opt).outcome, "clear");
}

}  // namespace
