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

TEST_F(Motion, TurnsBlendTheShortWayRound) {
    const engine::sdl::Pose a{{0, 0}, 170.0f, {1, 1}}, b{{0, 0}, -170.0f, {1, 1}};
    EXPECT_NEAR(engine::sdl::blend(a, b, 0.5f).rotation, 180.0f, 1e-3f);
}

}  // namespace
