// The enemy body: speed cap, rest rule, hit pulse and sound, fall-off and
// the shadow that holds against the drift.
#include <gtest/gtest.h>

#include <vector>

#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "stage/EnemyScripts.h"
#include "support/GameTest.h"

namespace {

using D = game::DirectorScript;
using engine::Vec2;
using testing_support::GameTest;

class Enemy : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxEnemy");
        frames(1);
        enemy = &object("Enemy");
        body = enemy->getComponent<engine::RigidBody>();
        script = enemy->getComponent<game::EnemyScript>();
    }
    Vec2 scale() const { return enemy->localScale().xy(); }

    engine::GameObject* enemy = nullptr;
    engine::RigidBody* body = nullptr;
    game::EnemyScript* script = nullptr;
    const Vec2 start{1.2f, 0.8f};  // the fixture's scale
};

TEST_F(Enemy, SpeedAboveTwentyIsCutToTwentyInTheSameDirection) {
    struct Case {
        Vec2 in, out;
    };
    for (const Case c : {Case{{25, 0}, {20, 0}}, Case{{-15, -20}, {-12, -16}}, Case{{12, 16}, {12, 16}}}) {
        enemy->setPosition(Vec2{0, 0});
        body->setVelocity(c.in);
        frames(1);
        EXPECT_NEAR(body->velocity().x, c.out.x, 1e-4f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(body->velocity().y, c.out.y, 1e-4f) << c.in.x << "," << c.in.y;
    }
}

TEST_F(Enemy, ASlowEnemyIsStoppedDeadOnlyDuringPlayAndTheStatusStays) {
    body->setVelocity({0.05f, 0.0f});
    frames(5);
    EXPECT_NEAR(body->velocity().x, 0.05f, 1e-6f);  // "standBy": it drifts on
    D::stageStatus = game::kPlay;
    // The shot is under way: the player moves (a player at rest in "play"
    // would end the shot itself).
    object("Player").getComponent<engine::RigidBody>()->setVelocity({0.0f, -1.0f});
    frames(1);
    EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(D::stageStatus, game::kPlay);
}

TEST_F(Enemy, APlayerHitSoundsOnceAndPulsesBackToTheStartScale) {
    object("Player").getComponent<engine::RigidBody>()->setVelocity({0, 10});
    for (int i = 0; i < 50 && audio().playCount("hit") == 0; ++i) frames(1);
    ASSERT_EQ(audio().playCount("hit"), 1);
    EXPECT_EQ(scale(), start);  // the first call is due a step later
    for (const float d : {0.05f, 0.1f, 0.05f, 0.0f}) {
        frames(1);
        EXPECT_NEAR(scale().x, start.x + d, 1e-5f);
        EXPECT_NEAR(scale().y, start.y + d, 1e-5f);
    }
    frames(1);
    EXPECT_EQ(scale(), start);
    frames(10);
    EXPECT_EQ(scale(), start);
    EXPECT_EQ(audio().playCount("hit"), 1);
}

TEST_F(Enemy, HittingAnythingButThePlayerNeitherSoundsNorPulses) {
    body->setVelocity({10, 0});  // into the panel
    bool panelPulsed = false;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_EQ(scale(), start);
        panelPulsed |= object("Panel").localScale().x != 1.0f;
    }
    EXPECT_TRUE(panelPulsed);  // the contact did happen
    EXPECT_LT(body->velocity().x, 0.0f);
    EXPECT_EQ(audio().playCount("hit"), 0);
}

TEST_F(Enemy, LeavingTheStageAreaShrinksDriftsAndDropsItButOtherTriggersDoNot) {
    object("OtherZone").setPosition(Vec2{20, 20});
    frames(3);
    EXPECT_EQ(script->enemyOutTime, 0.0f);
    EXPECT_EQ(enemy->layer, 0);

    // The enemy is at rest: all its motion is the sequence's.
    object("StageArea").setPosition(Vec2{40, 40});
    frames(1);
    EXPECT_FLOAT_EQ(script->enemyOutTime, 0.5f);
    frames(25);
    EXPECT_EQ(script->enemyOutTime, 0.0f);
    EXPECT_NEAR(scale().x, start.x - 0.25f, 1e-4f);
    EXPECT_NEAR(scale().y, start.y - 0.25f, 1e-4f);
    EXPECT_NEAR(enemy->position().x, 0.25f, 1e-4f);
    EXPECT_NEAR(enemy->position().y, -0.25f, 1e-4f);
    EXPECT_EQ(enemy->getComponent<engine::SpriteRenderer>()->order, 2);
    EXPECT_FLOAT_EQ(body->drag(), 3.0f);
    EXPECT_EQ(enemy->layer, 9);

    // Fallen: nothing more happens, and the enemy stays.
    const Vec2 fallen = scale();
    frames(10);
    EXPECT_EQ(scale(), fallen);
    EXPECT_NE(engine().find("Enemy"), nullptr);
}

TEST_F(Enemy, TheFallOffGoesOnInTheStepThatCapsOrStopsIt) {
    struct Case {
        const char* what;
        Vec2 velocity;
        Vec2 after;  // what the step's speed rule leaves, before Box2D's step
    };
    // The shot is under way: the player moves (at rest it would end the shot).
    D::stageStatus = game::kPlay;
    engine::RigidBody* player = object("Player").getComponent<engine::RigidBody>();
    for (const Case c : {Case{"capped", {25, 0}, {20, 0}}, Case{"stopped dead", {0.05f, 0}, {0, 0}},
                         Case{"moving", {5, 0}, {5, 0}}, Case{"at rest", {0, 0}, {0, 0}}}) {
        enemy->setPosition(Vec2{0, 0});
        enemy->setLocalScale(start);
        player->setVelocity({0.0f, -1.0f});
        body->setVelocity(c.velocity);
        script->enemyOutTime = game::kFallOffTime;
        frames(1);
        EXPECT_NEAR(script->enemyOutTime, game::kFallOffTime - 0.02f, 1e-6f) << c.what;
        EXPECT_NEAR(scale().x, start.x - 0.01f, 1e-5f) << c.what;
        EXPECT_NEAR(scale().y, start.y - 0.01f, 1e-5f) << c.what;
        // Box2D's step then slows it by the fallen body's drag only.
        const float damped = 1.0f / (1.0f + 0.02f * game::kFallenDrag);
        EXPECT_NEAR(body->velocity().x, c.after.x * damped, 1e-4f) << c.what;
        EXPECT_NEAR(body->velocity().y, c.after.y * damped, 1e-4f) << c.what;
    }
}

TEST_F(Enemy, AHitDuringTheFallOffRestoresTheStartScaleAndTheShrinkGoesOnFromThere) {
    object("StageArea").setPosition(Vec2{40, 40});
    frames(1 + 10);
    // A falling body collides with nothing, so the hit is delivered by hand.
    script->onCollisionEnter(object("Player"));
    frames(5);  // the last of them ends the pulse
    EXPECT_EQ(scale(), start);
    frames(20);
    EXPECT_EQ(script->enemyOutTime, 0.0f);
    EXPECT_NEAR(scale().x, start.x - 0.1f, 1e-4f);  // the 10 steps left after the pulse
    EXPECT_NEAR(scale().y, start.y - 0.1f, 1e-4f);
}

TEST_F(Enemy, TheShadowHoldsAgainstTheDriftUntilLevelWithTheEnemyThenFollowsIt) {
    engine::GameObject& shadow = object("EnemyShadow");
    object("StageArea").setPosition(Vec2{40, 40});
    frames(1);
    ASSERT_GT(script->enemyOutTime, 0.0f);
    ASSERT_LT(shadow.position().y, enemy->position().y);

    // Per step: the shadow either holds (its parent's 0.01 drift cancelled,
    // leaving only the shrink's pull of less than 0.002) or moves with it.
    int held = 0;
    bool following = false;
    for (int i = 0; i < 25; ++i) {
        const Vec2 s0 = shadow.position().xy(), e0 = enemy->position().xy();
        frames(1);
        const Vec2 ds = shadow.position().xy() - s0, de = enemy->position().xy() - e0;
        const bool holds = ds.length() < 0.002f;
        const bool follows = (ds - de).length() < 0.002f;
        ASSERT_NE(holds, follows) << "step " << i;
        if (holds) {
            ASSERT_FALSE(following) << "the shadow held again at step " << i;
            // The test runs after the enemy's own step has drifted both down by 0.01.
            EXPECT_LT(s0.y, e0.y + 0.011f) << "held although level at step " << i;
            ++held;
        } else if (!following) {
            following = true;
            // It stopped once it was level with the enemy's recorded y.
            EXPECT_GE(s0.y, e0.y) << "step " << i;
        }
    }
    EXPECT_GT(held, 3);
    EXPECT_TRUE(following);
}

}  // namespace
