// The path movers over two full cycles: pause, motion, the turning step;
// the bounded shuttles' bounds and held y; a push shifting a timed path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/engine/Engine.h"
#include "stage/Movers.h"
#include "support/GameTest.h"

namespace {

using engine::kFixedStep;
using engine::Vec2;
using testing_support::GameTest;

// Physics steps until a float clock counted up by the step length is at
// least (or, strict, above) the limit: the step on which it gets there.
int stepOfReaching(float limit, bool strict = false) {
    float t = 0.0f;
    int n = 0;
    while (strict ? !(t > limit) : t < limit) {
        t += kFixedStep;
        ++n;
    }
    return n;
}

struct TimedCase {
    const char* name;     // also its object's name in the fixture
    Vec2 first, second;   // leg velocities, units per second
    float pause, legEnd;  // seconds
};

void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }

class TimedShuttle : public GameTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedShuttle, PausesThenMovesAndTurnsOnTheStepThatReachesTheLegEnd) {
    const TimedCase& c = GetParam();
    load("FxMovers");
    engine::GameObject& o = object(c.name);
    // The step that reaches the pause already moves; the one that reaches
    // the leg end moves, then turns.
    const int still = stepOfReaching(c.pause) - 1;
    const int leg = stepOfReaching(c.legEnd);
    const Vec2 start = o.position().xy();
    Vec2 prev = start;
    for (int l = 0; l < 4; ++l) {
        const Vec2 v = l % 2 ? c.second : c.first;
        for (int s = 1; s <= leg; ++s) {
            frames(1);
            const Vec2 p = o.position().xy();
            const Vec2 step = s <= still ? Vec2{} : v * kFixedStep;
            ASSERT_NEAR(p.x - prev.x, step.x, 1e-4f) << "leg " << l << ", step " << s;
            ASSERT_NEAR(p.y - prev.y, step.y, 1e-4f) << "leg " << l << ", step " << s;
            prev = p;
        }
        if (l % 2) {
            EXPECT_NEAR(prev.x, start.x, 1e-3f) << "after cycle " << l / 2;
            EXPECT_NEAR(prev.y, start.y, 1e-3f) << "after cycle " << l / 2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Members, TimedShuttle,
                         ::testing::Values(TimedCase{"MoveDuScript", {0, -2}, {0, 2}, 0.5f, 1.5f},
                                           TimedCase{"MoveUdScript", {0, 2}, {0, -2}, 0.5f, 1.5f},
                                           TimedCase{"MoveLrScript", {-2, 0}, {2, 0}, 0.5f, 1.5f},
                                           TimedCase{"MoveRlScript", {2, 0}, {-2, 0}, 0.5f, 1.5f},
                                           TimedCase{"MoveLdruScript", {-2, -2}, {2, 2}, 0.5f, 1.5f},
                                           TimedCase{"MoveRuldScript", {2, 2}, {-2, -2}, 0.5f, 1.5f},
                                           TimedCase{"MoveLurdScript", {-2, 2}, {2, -2}, 0.5f, 1.5f},
                                           TimedCase{"MoveRdluScript", {2, -2}, {-2, 2}, 0.5f, 1.5f},
                                           TimedCase{"MoveLddruuScript", {-0.5f, -2}, {0.5f, 2}, 2.0f, 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoundedCase {
    const char* name;
    float firstDirection;  // -1 left, +1 right
};

void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.name; }

class BoundedShuttle : public GameTest, public ::testing::WithParamInterface<BoundedCase> {};

TEST_P(BoundedShuttle, ShuttlesPastEachBoundPausingAfterEveryTurnAndHoldsItsY) {
    load("FxMovers");
    engine::GameObject& o = object(GetParam().name);
    const int pauseSteps = stepOfReaching(0.5f, true) - 1;  // it moves once time is above 0.5
    float dir = GetParam().firstDirection;
    int pause = pauseSteps, turns = 0;
    float prevX = o.position().x;
    for (int step = 1; turns < 5 && step < 2000; ++step) {
        frames(1);
        const engine::Vec3 p = o.position();
        ASSERT_EQ(p.y, 1.0f) << "step " << step;
        if (pause > 0) {
            ASSERT_EQ(p.x, prevX) << "moved during a pause, step " << step;
            --pause;
        } else {
            ASSERT_NEAR(p.x - prevX, dir * 2.0f * kFixedStep, 1e-4f) << "step " << step;
            // A leg lasts until its bound is passed; the turn comes on that step.
            if (dir < 0 ? p.x < -2.0f : p.x > 2.0f) {
                ++turns;
                dir = -dir;
                pause = pauseSteps;
            } else {
                ASSERT_GE(p.x, -2.0f);
                ASSERT_LE(p.x, 2.0f);
            }
        }
        prevX = p.x;
    }
    EXPECT_EQ(turns, 5);  // the first leg from the middle, then two full cycles
}

INSTANTIATE_TEST_SUITE_P(Members, BoundedShuttle,
                         ::testing::Values(BoundedCase{"MoveLrFixScript", -1.0f}, BoundedCase{"MoveRlFixScript", 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class Movers : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxMovers");
    }
};

TEST_F(Movers, APushShiftsATimedShuttlesWholePath) {
    engine::GameObject& o = object("MoveLrScript");
    const Vec2 start = o.position().xy();
    const int cycle = 2 * stepOfReaching(1.5f);
    frames(40);  // under way on the first leg
    o.setPosition(o.position().xy() + Vec2{0.3f, 0.7f});
    frames(2 * cycle - 40);
    EXPECT_NEAR(o.position().x, start.x + 0.3f, 1e-3f);
    EXPECT_NEAR(o.position().y, start.y + 0.7f, 1e-3f);
}

TEST_F(Movers, ABoundedShuttleBeyondItsFirstBoundTurnsAtOnceAndCrossesTheWholeSpan) {
    struct Case {
        const char* name;
        float x0, inward;
    };
    const int pauseSteps = stepOfReaching(0.5f, true) - 1;
    const Case cases[] = {{"RlFixBeyond", 3.0f, -1.0f}, {"LrFixBeyond", -3.0f, 1.0f}};
    frames(1);
    for (const Case& c : cases) {
        auto* m = object(c.name).getComponent<game::BoundedShuttleBase>();
        EXPECT_EQ(m->moveLeftFlag, c.inward < 0) << c.name;
        EXPECT_EQ(m->moveRightFlag, c.inward > 0) << c.name;
        EXPECT_EQ(m->time, 0.0f) << c.name;
    }
    frames(pauseSteps);
    for (const Case& c : cases) EXPECT_EQ(object(c.name).position().x, c.x0) << c.name;
    // On inwards, past the near bound, to the far one: 5 units at 0.04 a step.
    frames(124);
    for (const Case& c : cases) {
        EXPECT_NEAR(object(c.name).position().x, c.x0 + c.inward * 124 * 0.04f, 1e-3f) << c.name;
        EXPECT_EQ(object(c.name).position().y, -1.0f) << c.name;
    }
}

TEST_F(Movers, ABoundedShuttlePushedOffItsLineIsPutBackAtItsNextMovingStepNotDuringThePause) {
    engine::GameObject& o = object("MoveLrFixScript");
    const int pauseSteps = stepOfReaching(0.5f, true) - 1;
    frames(10);
    o.setPosition(Vec2{0.0f, 1.5f});
    frames(pauseSteps - 10);
    EXPECT_EQ(o.position().y, 1.5f);
    EXPECT_EQ(o.position().x, 0.0f);
    frames(1);
    EXPECT_EQ(o.position().y, 1.0f);
    EXPECT_NEAR(o.position().x, -0.04f, 1e-6f);
}

}  // namespace
