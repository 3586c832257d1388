#pragma once
// A game fixture with the helpers the button tests share: pointer taps on
// the real buttons' positions, the recorded clicks, addresses and ads.
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "core/DirectorScript.h"
#include "platform/ads/ScriptedAdSdk.h"
#include "platform/url/UrlOpener.h"
#include "support/GameTest.h"

namespace testing_support {

// Scene loads of stages not written yet fail with a message on standard
// error; keeps it out of the test output while it lives.
class QuietErrors {
public:
    QuietErrors() : old_(std::cerr.rdbuf(sink_.rdbuf())) {}
    ~QuietErrors() { std::cerr.rdbuf(old_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    std::ostringstream sink_;
    std::streambuf* old_;
};

class ButtonTest : public GameTest {
protected:
    // The headless engine's own backends.
    engine::ScriptedAdSdk& ads() { return dynamic_cast<engine::ScriptedAdSdk&>(engine().ads()); }
    engine::RecordingUrlOpener& urls() { return dynamic_cast<engine::RecordingUrlOpener&>(engine().url()); }
    int clicks() { return audio().playCount("click"); }

    engine::Vec2 at(const std::string& name) { return object(name).position().xy(); }
    // A press on the object's position and a release there, a frame each.
    void tap(const std::string& name) {
        const engine::Vec2 p = at(name);
        engine().pointerPress(p);
        frames(1);
        engine().pointerRelease(p);
        frames(1);
    }
    // A press, a drag of dy and, a frame later, the release: the stage list
    // follows drags in its frames, so each step needs one.
    void drag(engine::Vec2 from, float dy) {
        const engine::Vec2 to = from + engine::Vec2{0.0f, dy};
        engine().pointerPress(from);
        engine().pointerMove(to);
        frames(1);
        engine().pointerRelease(to);
        frames(1);
    }
    void loadOn(const std::string& overlay) {
        std::string err;
        ASSERT_TRUE(engine().loadSceneNow(overlay, engine::LoadMode::Additive, &err)) << err;
    }
};

// Stage 1 entered with three lives, its shots played by a gesture on the
// player.
class StageOneTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        memoryStore().setInt("unitCount", 3);
        bootAndEnter(1);
        frames(1);
    }
    // Pulls, and runs frames until the status is s (or gives up).
    void shootUntil(engine::Vec2 pull, std::string_view s) {
        gesture(object("Player").position().xy(), pull);
        for (int i = 0; i < 600 && game::DirectorScript::stageStatus != s; ++i) frames(1);
        ASSERT_EQ(game::DirectorScript::stageStatus, s);
    }
};

}  // namespace testing_support
