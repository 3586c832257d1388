// Panels pulse for whatever strikes them; the pulse, shared with the enemy,
// always ends at the start scale however hits interleave.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/RigidBody.h"
#include "stage/HitPulse.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using testing_support::GameTest;

class PanelStruck : public GameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PanelStruck, AnyBodyMakesThePanelPulseBackToItsStartScaleAndThePanelIsSilent) {
    load("FxPanel");
    frames(1);
    engine::GameObject& panel = object("Panel");
    const Vec2 start{1.5f, 0.8f};
    object(GetParam()).getComponent<engine::RigidBody>()->setVelocity({0, 10});
    std::vector<Vec2> seen;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        seen.push_back(panel.localScale().xy());
    }
    std::size_t first = 0;
    while (first < seen.size() && seen[first] == start) ++first;
    ASSERT_LT(first + 5, seen.size()) << "the panel never pulsed";
    const float expected[] = {0.05f, 0.1f, 0.05f, 0.0f};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(seen[first + k].x, start.x + expected[k], 1e-5f) << k;
        EXPECT_NEAR(seen[first + k].y, start.y + expected[k], 1e-5f) << k;
    }
    for (std::size_t k = first + 4; k < seen.size(); ++k) EXPECT_EQ(seen[k], start) << k;
    // The player's bounce sound is the player's; the panel plays nothing.
    for (const auto& e : audio().events()) EXPECT_EQ(e.clip, "bounce");
}

INSTANTIATE_TEST_SUITE_P(Strikers, PanelStruck, ::testing::Values("Player", "Enemy", "Penguin"),
                         [](const auto& info) { return std::string(info.param); });

struct Interleave {
    const char* body;  // "Enemy" or "Panel"
    int framesApart;   // between the two hits, 0.02 s each
};

void PrintTo(const Interleave& c, std::ostream* os) { *os << c.body; }

class PulseInterleave : public GameTest, public ::testing::WithParamInterface<Interleave> {};

TEST_P(PulseInterleave, TwoHitsCloserThanAPulseEndAtTheStartScale) {
    load("FxPanel");
    frames(1);
    engine::GameObject& o = object(GetParam().body);
    auto* pulse = o.getComponent<game::HitPulse>();
    const Vec2 start = o.localScale().xy();
    // Hits less than a pulse apart cannot be staged reliably with bodies;
    // they are delivered as the engine would, from a physics step.
    engine::GameObject& player = object("Player");
    pulse->onCollisionEnter(player);
    frames(GetParam().framesApart);
    pulse->onCollisionEnter(player);
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        changed |= o.localScale().xy() != start;
    }
    EXPECT_TRUE(changed);
    frames(1);  // the second hit's ScaleEnd
    EXPECT_EQ(o.localScale().xy(), start);
    frames(5);
    EXPECT_EQ(o.localScale().xy(), start);
}

std::vector<Interleave> interleavings() {
    std::vector<Interleave> out;
    for (const char* body : {"Enemy", "Panel"})
        for (int apart = 0; apart <= 4; ++apart) out.push_back({body, apart});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Hits, PulseInterleave, ::testing::ValuesIn(interleavings()), [](const auto& info) {
    return std::string(info.param.body) + "_" + std::to_string(info.param.framesApart * 20) + "ms";
});

}  // namespace
