// The same shot twice ends with bit-identical transforms on the same step.
#include <gtest/gtest.h>

#include <cstring>

#include "game/Simulation.h"
#include "support/GameTest.h"

namespace {

using testing_support::GameTest;

std::uint64_t hashWorld(const engine::Engine& e) {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ULL;
    };
    for (const engine::GameObject* o : e.objects()) {
        const engine::Vec3 p = o->position(), s = o->localScale();
        mix(p.x), mix(p.y), mix(p.z), mix(o->rotation()), mix(s.x), mix(s.y);
    }
    return h;
}

class Determinism : public GameTest {
protected:
    std::pair<game::SimulationResult, std::uint64_t> run() {
        memoryStore() = engine::MemoryStore();  // both runs start with the same lives
        makeEngine();
        bootAndEnter(1);
        game::Shot shot{{0.4f, -1.9f}, 0.5f};
        auto r = game::playShot(engine(), shot, {});
        return {r, hashWorld(engine())};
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
