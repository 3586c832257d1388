// Drawing between physics steps: bodies move evenly from frame to frame on
// a display faster than the 50 steps a second, and what a frame callback
// has moved is drawn where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/sdl/PoseHistory.h"
#include "support/Probe.h"

namespace {

using engine::Vec2;
using engine::sdl::PoseHistory;

class Motion : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig cfg;
        cfg.scenesDir = PULLSHOT_SCENES_DIR;
        engine_ = std::make_unique<engine::Engine>(testing_support::probeRegistry(), cfg);
        ball_ = &engine_->createObject("Ball");
        engine_->addComponentByName(*ball_, "SpriteRenderer");
        auto& body = engine_->addComponent<engine::RigidBody>(*ball_, "RigidBody");
        body.setVelocity({kSpeed, 0.0f});
        poses_ = std::make_unique<PoseHistory>(*engine_);
    }
    void TearDown() override { testing_support::probeLog().clear(); }

    static constexpr float kSpeed = 3.0f;  // world units per second
    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* ball_ = nullptr;
    std::unique_ptr<PoseHistory> poses_;
};

TEST_F(Motion, ABodyAdvancesEvenlyEveryFrameAt60And120Hz) {
    for (const float hz : {60.0f, 120.0f}) {
        SCOPED_TRACE(hz);
        std::vector<float> drawn, actual;
        for (int f = 0; f < 60; ++f) {
            engine_->frame(1.0f / hz);
            drawn.push_back(poses_->drawPose(*ball_).position.x);
            actual.push_back(ball_->position().x);
        }
        const float even = kSpeed / hz;
        bool stepsJump = false;
        for (std::size_t i = 10; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i] - drawn[i - 1], even, 0.02f * even) << "frame " << i;
            // Unsmoothed, a frame moves by a whole step or not at all.
            stepsJump |= std::fabs((actual[i] - actual[i - 1]) - even) > 0.3f * even;
        }
        EXPECT_TRUE(stepsJump);
    }
}

TEST_F(Motion, DrawnBetweenTheLastTwoStepsByTheEnginesFraction) {
    engine_->frame(0.05f);  // two steps and half of the next
    const float last = ball_->position().x;
    const float previous = last - kSpeed * engine::kFixedStep;
    EXPECT_NEAR(poses_->drawPose(*ball_).position.x, previous + (last - previous) * engine_->interpolation(), 1e-4f);
    EXPECT_NEAR(engine_->interpolation(), 0.5f, 1e-3f);
}

TEST_F(Motion, WhatAFrameMovedIsDrawnWhereItIs) {
    engine_->frame(0.05f);
    ball_->setPosition(engine::Vec3{-4.0f, 2.0f, 0.0f});
    EXPECT_EQ(poses_->drawPose(*ball_).position, (Vec2{-4.0f, 2.0f}));
}

TEST_F(Motion, ANewObjectIsDrawnWhereItIsUntilItHasTwoSteps) {
    engine_->frame(0.05f);
    engine::GameObject& late = engine_->createObject("Late");
    engine_->addComponentByName(late, "SpriteRenderer");
    late.setPosition(Vec2{1.0f, 1.0f});
    EXPECT_EQ(poses_->drawPose(late).position, (Vec2{1.0f, 1.0f}));
    engine_->step();
    EXPECT_EQ(poses_->drawPose(late).position, (Vec2{1.0f, 1.0f}));
}

// Between the last two steps means from where it was a step before, though
// nothing wrote it then: a body that rested, an object carried by a body.
TEST_F(Motion, WhatStartsMovingOrIsCarriedIsDrawnBetweenSteps) {
    engine::GameObject& carried = engine_->createObject("Carried");
    engine_->addComponentByName(carried, "SpriteRenderer");
    carried.setParent(ball_);
    auto* body = ball_->getComponent<engine::RigidBody>();
    body->setVelocity({0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) engine_->step();
    const float rest = ball_->position().x;
    body->setVelocity({kSpeed, 0.0f});
    engine_->frame(0.03f);  // one step and half of the next
    const float moved = ball_->position().x, t = engine_->interpolation();
    ASSERT_GT(moved, rest);
    for (const engine::GameObject* o : std::vector<const engine::GameObject*>{ball_, &carried}) {
        SCOPED_TRACE(o->name);
        EXPECT_NEAR(poses_->drawPose(*o).position.x, rest + (moved - rest) * t, 1e-4f);
    }
}

// What did not draw at both of the last two steps is drawn where it is: an
// object that only now has a sprite, one that was off, one made after
// another was destroyed.
TEST_F(Motion, WhatDidNotDrawAtBothStepsIsDrawnWhereItIs) {
    engine::GameObject& gains = engine_->createObject("Gains");
    engine_->addComponent<engine::RigidBody>(gains, "RigidBody").setVelocity({kSpeed, 0.0f});
    engine::GameObject& off = engine_->createObject("Off");
    engine_->addComponentByName(off, "SpriteRenderer");
    engine_->addComponent<engine::RigidBody>(off, "RigidBody").setVelocity({kSpeed, 0.0f});
    engine_->frame(0.05f);
    off.setActive(false);
    engine_->step();
    engine_->addComponentByName(gains, "SpriteRenderer");
    off.setActive(true);
    engine_->destroy(*ball_);
    engine_->frame(0.0f);  // the destroy is done
    engine::GameObject& made = engine_->createObject("Made");
    engine_->addComponentByName(made, "SpriteRenderer");
    engine_->addComponent<engine::RigidBody>(made, "RigidBody").setVelocity({kSpeed, 0.0f});
    engine_->frame(0.02f);  // one step and half of the next
    for (const engine::GameObject* o : std::vector<const engine::GameObject*>{&gains, &off, &made}) {
        SCOPED_TRACE(o->name);
        EXPECT_EQ(poses_->drawPose(*o).position, o->position().xy());
    }
    engine_->frame(0.02f);  // one more step: now all three have two
    for (const engine::GameObject* o : std::vector<const engine::GameObject*>{&gains, &off, &made}) {
        SCOPED_TRACE(o->name);
        EXPECT_NEAR(poses_->drawPose(*o).position.x, o->position().x - kSpeed * engine::kFixedStep * (1.0f - engine_->interpolation()), 1e-4f);
    }
}

TEST_F(Motion, TurnsBlendTheShortWayRound) {
    const engine::sdl::Pose a{{0, 0}, 170.0f, {1, 1}}, b{{0, 0}, -170.0f, {1, 1}};
    EXPECT_NEAR(engine::sdl::blend(a, b, 0.5f).rotation, 180.0f, 1e-3f);
}

}  // namespace
