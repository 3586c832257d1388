// The press-button behaviour as every on-screen button follows it, through
// the pointer on the real scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "support/CaseName.h"

namespace {

using game::DirectorScript;

struct ButtonCase {
    const char* scene;  // where the button is: "Menu", or an overlay on stage 1
    const char* object;
    float pressedScaleX;  // the left arrow is mirrored
    float restScaleX;
};

std::ostream& operator<<(std::ostream& o, const ButtonCase& c) { return o << c.scene << "/" << c.object; }

class PressButton : public testing_support::ButtonTest, public ::testing::WithParamInterface<ButtonCase> {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        memoryStore().setInt("clearStage", 12);  // stage 13 is open
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
        const std::string scene = GetParam().scene;
        if (scene == "Menu") {
            // Scroll the list away from its top, so that the arrows visibly move it.
            drag({3.5f, 0.0f}, 2.0f);
        } else {
            ASSERT_TRUE(game::enterStage(engine(), 1, &err)) << err;
            frames(1);
            loadOn(scene);
            DirectorScript::stageStatus = scene == "Clear" ? game::kClearPlay : game::kMissPlay;
        }
        frames(1);
        audio().clear();
        scenesBefore = engine().loadedScenes();
        if (engine::GameObject* list = engine().find("MenuSet")) listBefore = list->position();
    }
    engine::GameObject& button() { return object(GetParam().object); }
    std::vector<std::string> scenesBefore;
    engine::Vec3 listBefore;
};

TEST_P(PressButton, GrowsWhilePressedAndAPressThatLeftIsCancelledForGood) {
    const ButtonCase& c = GetParam();
    const engine::Vec2 p = at(c.object);
    engine().pointerPress(p);
    frames(1);
    EXPECT_EQ(button().localScale(), (engine::Vec3{c.pressedScaleX, 1.1f, 0.0f}));

    engine().pointerMove(p + engine::Vec2{3.0f, 0.0f});  // leaves, sideways so the stage list holds still
    frames(1);
    EXPECT_EQ(button().localScale(), (engine::Vec3{c.restScaleX, 1.0f, 0.0f}));
    engine().pointerMove(p);  // comes back: no handler, the flag stays down
    frames(1);
    EXPECT_EQ(button().localScale(), (engine::Vec3{c.restScaleX, 1.0f, 0.0f}));
    engine().pointerRelease(p);
    frames(2);

    EXPECT_EQ(button().localScale(), (engine::Vec3{c.restScaleX, 1.0f, 0.0f}));
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(engine().loadedScenes(), scenesBefore);
    EXPECT_TRUE(urls().opened().empty());
    EXPECT_EQ(DirectorScript::playStage, std::string(c.scene) == "Menu" ? 0 : 1);
}

TEST_P(PressButton, APressAndAReleaseOnTheButtonActOnceAfterTheClick) {
    const ButtonCase& c = GetParam();
    const int stageBefore = DirectorScript::playStage;
    testing_support::QuietErrors quiet;  // stage 13 may not be written yet
    tap(c.object);
    EXPECT_EQ(clicks(), 1);
    // The action itself is each button's own test; here: something happened.
    const bool acted = engine().loadedScenes() != scenesBefore || !urls().opened().empty() ||
                       DirectorScript::playStage != stageBefore ||
                       (engine().find("MenuSet") && engine().find("MenuSet")->position() != listBefore);
    EXPECT_TRUE(acted);
    if (engine::GameObject* b = engine().find(c.object); b && engine().loadedScenes() == scenesBefore) {
        EXPECT_EQ(b->localScale(), (engine::Vec3{c.restScaleX, 1.0f, 0.0f}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, PressButton,
    ::testing::Values(ButtonCase{"Miss", "Again", 1.1f, 1.0f}, ButtonCase{"Miss", "ToMenu", 1.1f, 1.0f},
                      ButtonCase{"Clear", "ToNext", 1.1f, 1.0f}, ButtonCase{"Clear", "ToMenu", 1.1f, 1.0f},
                      ButtonCase{"Menu", "StageButton13", 1.1f, 1.0f}, ButtonCase{"Menu", "CursorL", -1.1f, -1.0f},
                      ButtonCase{"Menu", "CursorR", 1.1f, 1.0f}, ButtonCase{"Menu", "ToTwitter", 1.1f, 1.0f},
                      ButtonCase{"Menu", "ToLine", 1.1f, 1.0f}),
    [](const auto& info) { return testing_support::caseName(std::string(info.param.scene) + " " + info.param.object); });

}  // namespace
