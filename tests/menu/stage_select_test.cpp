// The stage select: the unlock rule on all 60 buttons, and every button
// reachable in the scrolling list and starting its own stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "platform/input/PointerBinding.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneLibrary.h"

namespace {

using game::DirectorScript;

constexpr engine::Vec2 kFreeSpot{3.5f, 0.0f};            // beside the list's columns: only the gesture surface
constexpr float kScreenHalfWidth = 7.0f * 9.0f / 16.0f;  // 9:16 view, orthographic size 7

class StageSelect : public testing_support::ButtonTest {
protected:
    void enterMenu(int clearStage) {
        memoryStore().setInt("clearStage", clearStage);
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
        frames(1);
    }
    static std::string button(int n) { return "StageButton" + std::to_string(n); }
    std::string sprite(int n) { return object(button(n)).getComponent<engine::SpriteRenderer>()->sprite.id; }
    // Drags the list (from a spot off the buttons) so that stage n's button
    // sits as near the middle of the screen as the list's limits allow.
    void showButton(int n) {
        const float target = std::clamp(-object(button(n)).localPosition().y, 0.0f, 5.5f);
        drag(kFreeSpot, target - object("MenuSet").position().y);
    }
    // The band between the header and the footer, whose blockers take the
    // presses on their areas.
    float edge(const char* blocker, float side) {
        engine::GameObject& o = object(blocker);
        return o.position().y + side * o.getComponent<engine::PointerBinding>()->size.y * 0.5f;
    }
};

class UnlockRule : public StageSelect, public ::testing::WithParamInterface<int> {};

TEST_P(UnlockRule, OpenButtonsTakePressesAndLockedOnesLookLockedAndIgnoreThem) {
    const int cleared = GetParam();
    enterMenu(cleared);
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const bool open = n == 1 || cleared >= n - 1;
        EXPECT_EQ(sprite(n), open ? "stage_button_" + std::to_string(n) : "stage_button_locked");
        showButton(n);
        audio().clear();
        const engine::Vec2 p = at(button(n));
        engine().pointerPress(p);
        frames(1);
        if (open) {
            EXPECT_EQ(object(button(n)).localScale(), (engine::Vec3{1.1f, 1.1f, 0.0f}));
            engine().pointerCancel();  // let go without starting the stage
            frames(1);
            continue;
        }
        EXPECT_EQ(object(button(n)).localScale(), (engine::Vec3{1.0f, 1.0f, 1.0f}));  // untouched
        engine().pointerRelease(p);
        frames(1);
        EXPECT_EQ(clicks(), 0);
        EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{"Menu"});
        EXPECT_EQ(object(button(n)).localScale().xy(), (engine::Vec2{1.0f, 1.0f}));
    }
}

INSTANTIATE_TEST_SUITE_P(ClearStage, UnlockRule, ::testing::Values(0, 1, 58, 59),
                         [](const auto& info) { return "Cleared" + std::to_string(info.param); });

class EveryStageButton : public StageSelect, public ::testing::WithParamInterface<int> {};

TEST_P(EveryStageButton, ScrollsIntoTheOpenBandAndStartsItsStage) {
    const int n = GetParam();
    enterMenu(59);
    showButton(n);
    const engine::Vec3 p = object(button(n)).position();
    const float half = object(button(n)).getComponent<engine::PointerBinding>()->size.y * 0.5f;
    EXPECT_GE(p.y - half, edge("Footer", +1.0f));
    EXPECT_LE(p.y + half, edge("Header", -1.0f));
    EXPECT_LE(std::fabs(p.x) + half, kScreenHalfWidth);

    testing_support::QuietErrors quiet;
    audio().clear();
    tap(button(n));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(DirectorScript::playStage, n);
    const std::string scene = "Stage" + std::to_string(n);
    if (engine().scenes().hasScene(scene)) {
        EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{scene});
    } else {
        EXPECT_NE(engine().lastError().find(scene + ".json"), std::string::npos) << engine().lastError();
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, EveryStageButton, ::testing::Range(1, 61),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
