// The rotators: a fixed angle per step, and the stop-and-go cycle.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/engine/Engine.h"
#include "stage/Rotators.h"
#include "support/GameTest.h"

namespace {

using testing_support::GameTest;

struct SteadyCase {
    const char* name;
    float degreesPerStep;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SteadyCase; a failure then prints the name instead of raw bytes.
void PrintTo(const SteadyCase& c, std::ostream* os) { *os << c.name; }

class SteadyRotator : public GameTest, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyRotator, TurnsItsAnglePerStepWhateverTheTime) {
    load("FxRotators");
    engine::GameObject& o = object(GetParam().name);
    for (int i = 0; i < 200; ++i) {
        const float before = o.rotation();
        frames(1);
        ASSERT_FLOAT_EQ(o.rotation() - before, GetParam().degreesPerStep) << "step " << i;
    }
    // The fixture starts each of these rotators at 10 degrees, and the angle is expected
    // unwrapped: 200 steps of 1 end at 210, 200 of -1 at -190. Wrapping rotation() into 0 to 360
    // would fail here.
    EXPECT_FLOAT_EQ(o.rotation(), 10.0f + 200 * GetParam().degreesPerStep);
}

INSTANTIATE_TEST_SUITE_P(Members, SteadyRotator,
                         ::testing::Values(SteadyCase{"RotateLScript", 1.0f}, SteadyCase{"RotateLSlowScript", 0.25f},
                                           SteadyCase{"RotateRScript", -1.0f}, SteadyCase{"RotateRSlowScript", -0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StopAndGoCase {
    const char* name;
    float sign;  // +1 counter-clockwise
};

void PrintTo(const StopAndGoCase& c, std::ostream* os) { *os << c.name; }

class StopAndGoRotator : public GameTest, public ::testing::WithParamInterface<StopAndGoCase> {};

TEST_P(StopAndGoRotator, TurnsAQuarterInTheFirstSecondAndRestsTheNextTwice) {
    load("FxRotators");
    engine::GameObject& o = object(GetParam().name);
    // At 0.02 s a step the float clock is 0.9999996 on step 50 (still turning)
    // and first reaches 2.0 on step 101, which ends the cycle.
    const int turning = 50, cycle = 101;
    // The second pass shows that the clock restarts in full: time carried over from the first
    // would shift the step on which turning stops.
    for (int c = 0; c < 2; ++c) {
        const float cycleStart = o.rotation();
        for (int s = 1; s <= cycle; ++s) {
            const float before = o.rotation();
            frames(1);
            // 50 steps of 1.8 make the quarter turn of 90 degrees; steps 51 to 101 must add
            // nothing.
            const float expected = s <= turning ? GetParam().sign * 1.8f : 0.0f;
            ASSERT_NEAR(o.rotation() - before, expected, 1e-4f) << "cycle " << c << ", step " << s;
        }
        EXPECT_NEAR(o.rotation() - cycleStart, GetParam().sign * 90.0f, 1e-2f) << "cycle " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Members, StopAndGoRotator,
                         ::testing::Values(StopAndGoCase{"RotateLStopScript", 1.0f},
                                           StopAndGoCase{"RotateRStopScript", -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class Rotators : public GameTest {};

TEST_F(Rotators, AStopAndGoRotatorStillTurnsInTheStepWhoseTimeIsExactlyOne) {
    load("FxRotators");
    engine::GameObject& o = object("RotateLStopScript");
    auto* r = o.getComponent<game::StopAndGoRotatorBase>();
    // Counted up from zero the clock skips 1.0, going from 0.9999996 to about 1.02, so it is
    // placed one step short. The assertion below confirms that the float sum lands exactly on the
    // limit.
    r->time = 1.0f - engine::kFixedStep;
    ASSERT_EQ(r->time + engine::kFixedStep, 1.0f);
    float before = o.rotation();
    frames(1);
    EXPECT_NEAR(o.rotation() - before, 1.8f, 1e-5f);
    before = o.rotation();
    // This step takes the clock to about 1.02, past the limit, so the angle must stay exactly
    // equal.
    frames(1);
    EXPECT_EQ(o.rotation(), before);
}

}  // namespace
