// The same shot twice ends with bit-identical transforms on the same step.
#include <gtest/gtest.h>

#include "game/Simulation.h"
#include "game/WorldHash.h"
#include "support/GameTest.h"

namespace {

using testing_support::GameTest;

class Determinism : public GameTest {
protected:
    std::pair<game::SimulationResult, std::uint64_t> run() {
        memoryStore() = engine::MemoryStore();  // both runs start with the same lives
        makeEngine();
        bootAndEnter(1);
        game::Shot shot{{0.4f, -1.9f}, 0.5f};
        auto r = game::playShot(engine(), shot, {});
        return {r, game::hashWorld(engine())};
    }
};

TEST_F(Determinism, TheSameShotTwiceGivesTheSameWorldOnTheSameStep) {
    const auto [a, ha] = run();
    const auto [b, hb] = run();
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.decidedStep, b.decidedStep);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(ha, hb);
}

}  // namespace
