// The easing curves start at 0 and end at 1, and the spring settles on its
// target after overshooting it.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Tween.h"

namespace {

struct EasingCase {
    const char* name;
    engine::Easing easing;
    bool overshoots;  // passes 1 on the way
};

class Easings : public ::testing::TestWithParam<EasingCase> {};

// The two ends get a tolerance of 1e-5 because the curves are computed in floats and need not hit
// 0 and 1 exactly.
TEST_P(Easings, RunFromZeroToOne) {
    const EasingCase& c = GetParam();
    EXPECT_NEAR(c.easing(0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(c.easing(1.0f), 1.0f, 1e-5f);
    float highest = 0.0f;
    // Samples 101 points in steps of 0.01, so a bump narrower than that could slip through.
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, c.easing(static_cast<float>(i) / 100.0f));
    // The two limits lie apart: an overshooting curve must pass 1 by over a hundredth, while the
    // others get only rounding room.
    if (c.overshoots)
        EXPECT_GT(highest, 1.01f);
    else
        EXPECT_LE(highest, 1.0f + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Named, Easings,
                         ::testing::Values(EasingCase{"linear", engine::ease::linear, false},
                                           EasingCase{"easeInQuad", engine::ease::easeInQuad, false},
                                           EasingCase{"easeOutQuad", engine::ease::easeOutQuad, false},
                                           EasingCase{"easeInOutQuad", engine::ease::easeInOutQuad, false},
                                           EasingCase{"easeInCubic", engine::ease::easeInCubic, false},
                                           EasingCase{"easeOutCubic", engine::ease::easeOutCubic, false},
                                           EasingCase{"easeInOutCubic", engine::ease::easeInOutCubic, false},
                                           EasingCase{"easeOutBack", engine::ease::easeOutBack, true},
                                           EasingCase{"easeOutElastic", engine::ease::easeOutElastic, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, HoldsBeforeItsDelayAndEndsAtItsTarget) {
    // Runs from 2 to 4 in 0.5 s after a delay of 0.1 s. At 0.35 the progress is (0.35 - 0.1) / 0.5
    // = 0.5, giving 3, and it is done at 0.1 + 0.5 = 0.6, not at 0.5.
    const engine::Tween t{2.0f, 4.0f, 0.5f, 0.1f, engine::ease::linear};
    EXPECT_FLOAT_EQ(t.at(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(t.at(0.35f), 3.0f);
    EXPECT_FLOAT_EQ(t.at(5.0f), 4.0f);
    EXPECT_FALSE(t.done(0.5f));
    EXPECT_TRUE(t.done(0.6f));
}

TEST(Spring, OvershootsThenSettlesOnTheTarget) {
    engine::Spring s;
    s.value = 1.0f;
    float highest = 1.0f;
    // 120 steps of 1/60 s give the spring two seconds to come to rest.
    for (int frame = 0; frame < 120; ++frame) {
        s.step(1.1f, 1.0f / 60.0f);
        highest = std::max(highest, s.value);
    }
    // The way from 1.0 to 1.1 is 0.1 long, so passing 1.11 means overshooting by more than a tenth
    // of it.
    EXPECT_GT(highest, 1.11f);
    EXPECT_NEAR(s.value, 1.1f, 1e-3f);
    EXPECT_TRUE(s.settled(1.1f));
}

}  // namespace
