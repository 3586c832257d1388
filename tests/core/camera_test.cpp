// Camera shake: a random point near the start while shakeTime lasts.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CameraScript.h"
#include "support/GameTest.h"

namespace {

using C = game::CameraScript;
using testing_support::GameTest;

class Shake : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxPlayerField");
        object("MainCamera").setPosition(engine::Vec3{1, 2, -10});
        frames(1, 0.03f);  // start takes (1, 2, -10)
        ASSERT_EQ(object("MainCamera").position(), (engine::Vec3{1, 2, -10}));
    }
};

// Time is tested before it is reduced. The seventh frame still sees 0.2 - 6 * 0.03 = 0.02 and
// shakes, leaving -0.01. The eighth sees that negative value, restores the start position and sets
// the time to 0.
TEST_F(Shake, SevenFramesOfThreeHundredthsShakeWithinATenthAndTheEighthPutsTheCameraBack) {
    engine::GameObject& cam = object("MainCamera");
    C::shakeTime = 0.2f;
    for (int i = 0; i < 7; ++i) {
        frames(1, 0.03f);
        const engine::Vec3 p = cam.position();
        // The tiny extra allows for float rounding when the offset is added to the start position.
        EXPECT_LE(std::fabs(p.x - 1.0f), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(p.y - 2.0f), 0.1f + 1e-6f);
        EXPECT_EQ(p.z, -10.0f);
        EXPECT_NE(p, (engine::Vec3{1, 2, -10}));
    }
    EXPECT_NEAR(C::shakeTime, -0.01f, 1e-5f);
    frames(1, 0.03f);
    EXPECT_EQ(cam.position(), (engine::Vec3{1, 2, -10}));
    EXPECT_EQ(C::shakeTime, 0.0f);
}

TEST_F(Shake, ANegativeTimeIsNoShakeAndBecomesZero) {
    C::shakeTime = -1.0f;
    // Moved away from the start on purpose: a frame without shake must write the start position
    // back, not merely leave the camera alone.
    object("MainCamera").setPosition(engine::Vec3{5, 5, 5});
    frames(1, 0.03f);
    EXPECT_EQ(C::shakeTime, 0.0f);
    EXPECT_EQ(object("MainCamera").position(), (engine::Vec3{1, 2, -10}));
}

}  // namespace
