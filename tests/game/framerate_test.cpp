// The simulation never depends on the frame rate: one shot played at 30, 60
// and 144 frames a second is decided the same way on the same physics step
// as at the step rate itself. The release times lie off every frame grid, so
// the events arrive inside frames and must be handled at their own step.
#include <gtest/gtest.h>

#include <deque>

#include "game/Simulation.h"
#include "support/GameTest.h"

namespace {

struct Case {
    const char* name;
    engine::Vec2 drag;
    float releaseAt;  // seconds after the stage starts
};

const Case kCases[] = {
    {"clear", {0.0f, -1.8f}, 0.513f},
    {"miss", {0.3f, -1.8f}, 0.571f},
    {"weakPull", {0.0f, -0.9f}, 0.647f},
};

class FrameRate : public testing_support::GameTest, public ::testing::WithParamInterface<Case> {
protected:
    game::SimulationResult play(float frameRate, bool watchSteps = true) {
        // A fresh store each time: a miss stores the lives it took.
        makeEngine(&stores_.emplace_back());
        bootAndEnter(1);
        game::SimulationOptions opt;
        opt.frameRate = frameRate;
        opt.watchSteps = watchSteps;
        const Case& c = GetParam();
        return game::playShot(engine(), {c.drag, c.releaseAt}, opt);
    }

private:
    std::deque<engine::MemoryStore> stores_;  // outlive the engines that use them
};

TEST_P(FrameRate, AShotIsDecidedOnTheSameStepAtEveryFrameRate) {
    const game::SimulationResult reference = play(1.0f / engine::kFixedStep);
    ASSERT_TRUE(reference.outcome == "clear" || reference.outcome == "miss") << reference.outcome;
    for (const float rate : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        const game::SimulationResult r = play(rate);
        EXPECT_EQ(r.outcome, reference.outcome);
        EXPECT_EQ(r.decidedStep, reference.decidedStep);
        EXPECT_EQ(r.clearStage, reference.clearStage);
        EXPECT_EQ(r.unitCount, reference.unitCount);
    }
}

// The benchmarks play their shots unwatched: the same shot, the same end.
TEST_P(FrameRate, AnUnwatchedShotEndsTheSameWayWithoutItsDecidedStep) {
    const game::SimulationResult watched = play(1.0f / engine::kFixedStep);
    const game::SimulationResult r = play(1.0f / engine::kFixedStep, false);
    EXPECT_EQ(r.outcome, watched.outcome);
    EXPECT_EQ(r.steps, watched.steps);
    EXPECT_EQ(r.stageStatus, watched.stageStatus);
    EXPECT_EQ(r.clearStage, watched.clearStage);
    EXPECT_EQ(r.decidedStep, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shots, FrameRate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
