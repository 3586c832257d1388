// The stage list: drag scrolling between its limits, and the arrows.
#include <gtest/gtest.h>

#include <string>

#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "support/CaseName.h"

namespace {

constexpr engine::Vec2 kFreeSpot{3.5f, 0.0f};  // beside the list's columns: only the gesture surface
constexpr float kTolerance = 1e-4f;            // pointer positions pass through screen pixels

class StageList : public testing_support::ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
        frames(1);
    }
    engine::Vec3 list() { return object("MenuSet").position(); }
    void pressAndDrag(float dy) {
        engine().pointerPress(kFreeSpot);
        engine().pointerMove(kFreeSpot + engine::Vec2{0.0f, dy});
        frames(1);
    }
};

TEST_F(StageList, TheFirstGestureOfTheRunIsMeasuredFromYZeroWhereverTheListStands) {
    object("MenuSet").setPosition(engine::Vec2{0.0f, 2.0f});
    pressAndDrag(1.0f);
    EXPECT_NEAR(list().y, 1.0f, kTolerance);
}

struct DragCase {
    float dy;
    float y;  // during the drag, from rest y 1
};

class DragLimits : public StageList, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragLimits, TheListFollowsTheDragWithinItsLimitsAtXZero) {
    drag(kFreeSpot, 1.0f);
    object("MenuSet").setPosition(engine::Vec2{2.0f, 1.0f});  // recorded as the rest position
    frames(1);
    pressAndDrag(GetParam().dy);
    EXPECT_NEAR(list().y, GetParam().y, kTolerance);
    EXPECT_EQ(list().x, 0.0f);
    EXPECT_EQ(list().z, 0.0f);
    engine().pointerRelease(kFreeSpot + engine::Vec2{0.0f, GetParam().dy});
    frames(2);
    EXPECT_NEAR(list().y, GetParam().y, kTolerance);  // no inertia, no snapping
}

INSTANTIATE_TEST_SUITE_P(FromRestAtOne, DragLimits,
                         ::testing::Values(DragCase{2.0f, 3.0f}, DragCase{6.0f, 5.5f}, DragCase{-1.5f, 0.0f}),
                         [](const auto& info) { return "By" + testing_support::numberName(info.param.dy); });

TEST_F(StageList, AfterAReleaseAtTheTopTheNextDragStartsThere) {
    drag(kFreeSpot, 7.0f);
    EXPECT_EQ(list().y, 5.5f);
    pressAndDrag(-1.0f);
    EXPECT_NEAR(list().y, 4.5f, kTolerance);
}

TEST_F(StageList, APressWithoutADragLeavesTheListWhereItIs) {
    drag(kFreeSpot, 3.0f);
    engine().pointerPress(kFreeSpot);
    frames(2);
    EXPECT_NEAR(list().y, 3.0f, kTolerance);
}

TEST_F(StageList, ADragThatStartsOnAStageButtonScrollsTheList) {
    engine().pointerPress(at("StageButton1"));
    engine().pointerMove(at("StageButton1") + engine::Vec2{0.0f, -2.0f});
    frames(1);
    EXPECT_NEAR(list().y, 0.0f, kTolerance);  // held at the lower limit
    engine().pointerMove(at("StageButton1") + engine::Vec2{0.0f, 2.0f});
    frames(1);
    EXPECT_NEAR(list().y, 2.0f, kTolerance);
}

TEST_F(StageList, AScrollThatStartsOnAStageButtonCancelsItsPress) {
    // The button moves with the finger, so the finger never leaves the
    // button where it is now; it leaves the place where it was pressed.
    const engine::Vec2 start = at("StageButton1");
    engine().pointerPress(start);
    frames(1);
    for (int i = 1; i <= 15; ++i) {
        engine().pointerMove(start + engine::Vec2{0.0f, 0.1f * static_cast<float>(i)});
        frames(1);
    }
    EXPECT_NEAR(list().y, 1.5f, kTolerance);
    engine().pointerRelease(start + engine::Vec2{0.0f, 1.5f});
    frames(2);
    EXPECT_TRUE(engine().isLoaded("Menu"));
    EXPECT_EQ(game::DirectorScript::playStage, 0);
}

struct ArrowCase {
    const char* scene;
    const char* arrow;
    engine::Vec3 list;  // after the release
};

std::ostream& operator<<(std::ostream& o, const ArrowCase& c) { return o << c.scene << "/" << c.arrow; }

class Arrow : public StageList, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrow, PutsTheListAtItsPlace) {
    const ArrowCase& c = GetParam();
    if (std::string(c.scene) == "Menu") {
        drag(kFreeSpot, 3.0f);  // away from the top, so that the arrow visibly moves it
    } else {
        load(c.scene);
    }
    frames(1);
    audio().clear();
    tap(c.arrow);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(list(), c.list);
}

// In the menu the list's own lower limit moves it on to (0, 0) in the same
// frame; the fixture's list has no scrolling behaviour and stays put.
INSTANTIATE_TEST_SUITE_P(Table, Arrow,
                         ::testing::Values(ArrowCase{"Menu", "CursorL", {0.0f, 0.0f, 0.0f}},
                                           ArrowCase{"Menu", "CursorR", {0.0f, 0.0f, 0.0f}},
                                           ArrowCase{"FxArrows", "CursorL", {0.0f, -1.0f, 0.0f}},
                                           ArrowCase{"FxArrows", "CursorR", {-8.0f, -1.0f, 0.0f}}),
                         [](const auto& info) {
                             return testing_support::caseName(std::string(info.param.scene) + " " + info.param.arrow);
                         });

}  // namespace
