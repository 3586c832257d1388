// The gesture record: what press, drag and release write, through the real
// input surface and the main camera.
#include <gtest/gtest.h>

#include "core/DirectorScript.h"
#include "support/GameTest.h"

namespace {

using D = game::DirectorScript;
using testing_support::GameTest;

// Each test feeds pointer events to the engine, runs one frame and then reads the static fields of
// DirectorScript. Those fields outlive a test, so SetUp loads the scene and runs a frame first to
// get a clean record.
class Gesture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxPlayerField");
        frames(1);  // the player's start resets the record
    }
};

TEST_F(Gesture, PressDragReleaseRecordsThePullInWorldUnits) {
    engine().pointerPress({0, 0});
    engine().pointerMove({0, -1});
    frames(1);
    EXPECT_TRUE(D::mouseDragFlag);
    EXPECT_FALSE(D::mouseUpFlag);
    // The pull is the press point minus the drag point, so it points against the finger's move:
    // (0, 0) - (0, -1) = (0, 1).
    EXPECT_EQ(D::mouseDownPos - D::mouseDragPos, (engine::Vec2{0, 1}));
    engine().pointerRelease({0, -1});
    frames(1);
    EXPECT_FALSE(D::mouseDragFlag);
    EXPECT_TRUE(D::mouseUpFlag);
    EXPECT_EQ(D::mouseDownPos - D::mouseUpPos, (engine::Vec2{0, 1}));
}

TEST_F(Gesture, PressAndReleaseWithoutDragKeepsTheOldDragPosition) {
    // No event below has this position, so finding it afterwards proves that no drag was written.
    D::mouseDragPos = {7, 7};
    engine().pointerPress({1, 1});
    engine().pointerRelease({1, 1});
    frames(1);
    EXPECT_FALSE(D::mouseDragFlag);
    EXPECT_TRUE(D::mouseUpFlag);
    EXPECT_EQ(D::mouseDragPos, (engine::Vec2{7, 7}));
}

TEST_F(Gesture, OnlyTheLastOfSeveralDragsRemainsAndAPressClearsTheReleaseAtOnce) {
    engine().pointerPress({0, 0});
    engine().pointerMove({0, -1});
    engine().pointerMove({0.5f, -2});
    engine().pointerRelease({0.5f, -2});
    frames(1);
    EXPECT_EQ(D::mouseDragPos, (engine::Vec2{0.5f, -2}));
    engine().pointerPress({2, 2});
    frames(1);
    EXPECT_FALSE(D::mouseUpFlag);
    EXPECT_EQ(D::mouseDownPos, (engine::Vec2{2, 2}));
    // The new press clears only the flag; the old release position stays, so it means nothing
    // without mouseUpFlag.
    EXPECT_EQ(D::mouseUpPos, (engine::Vec2{0.5f, -2}));
}

}  // namespace
