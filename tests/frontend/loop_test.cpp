// What the frame loop does with the app's own events: losing focus or
// going to the background pauses the game, cancels a drag under way, pauses
// the sound and says so; coming back, or a tap, resumes them; a scripted run
// never pauses; Escape and Android's back go to the game's back action.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include <SDL_events.h>

#include "core/DirectorScript.h"
#include "game/Game.h"
#include "platform/app/sdl/FrameLoop.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/app/sdl/Session.h"

namespace {

namespace sdl = engine::sdl;

// Builds SDL events by hand and gives them to a FrameLoop that runs the real game in an offscreen
// session. Most tests call handle() directly and read its result, where false means that the loop
// should end; the scripted run goes through SDL's queue and step() instead. The fixture opens
// stage 1 afresh for each test and resets the game's static state before and after.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1.
SDL_Event press(float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

class Loop : public ::testing::Test {
protected:
    void SetUp() override { open(true); }
    // Can be called again within a test to reopen everything with another setting. It returns void
    // because the ASSERT macros leave the function with a plain return.
    void open(bool pauseWhenAway) {
        // The loop works on the session's engine, screen and view, so it has to go before the
        // session.
        loop_.reset();
        session_.reset();
        game::resetStatics();
        sdl::SessionOptions opt;
        opt.offscreen = true;
        opt.size = {450, 800};
        opt.sound = false;
        opt.saveProgress = false;
        opt.builtScenes = PULLSHOT_SCENES_DIR;
        opt.builtAssets = PULLSHOT_ASSETS_DIR;
        std::string err;
        session_ = sdl::Session::open(game::registry(), opt, warnings_, &err);
        ASSERT_TRUE(session_) << err;
        ASSERT_TRUE(game::boot(session_->engine(), &err)) << err;
        ASSERT_TRUE(game::enterStage(session_->engine(), 1, &err)) << err;
        // One fixed step, so that the stage has started before a test sends events.
        session_->engine().frame(engine::kFixedStep);
        sdl::LoopHooks hooks;
        // The first back action keeps the loop running and the second ends it, so a test can see
        // both answers.
        hooks.back = [this] {
            ++backs_;
            return backs_ > 1;
        };
        // Frames count from 0: with kFrames at 5, frames 0 to 3 go on and frame 4 ends the loop.
        hooks.afterPresent = [this](std::uint64_t frame) { return frame + 1 < kFrames; };
        hooks.pauseWhenAway = pauseWhenAway;
        loop_ = std::make_unique<sdl::FrameLoop>(session_->engine(), session_->screen(), session_->view(),
                                                 &session_->audio(), hooks);
    }
    void TearDown() override {
        loop_.reset();
        session_.reset();
        game::resetStatics();
    }
    engine::Engine& engine() { return session_->engine(); }

    static constexpr std::uint64_t kFrames = 5;  // the loop ends after them
    std::ostringstream warnings_;
    std::unique_ptr<sdl::Session> session_;
    std::unique_ptr<sdl::FrameLoop> loop_;
    int backs_ = 0;
};

// One way of leaving the game, paired with an event that must resume it. The name becomes part of
// the test's name, so it has to be unique and made of letters, digits or underscores.
struct PauseCase {
    const char* name;
    SDL_Event away, back;
};

class Pausing : public Loop, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Pausing, TheGameAndItsSoundPauseAndADragIsDropped) {
    ASSERT_TRUE(loop_->handle(press(0.5f, 0.8f), {}));
    engine().frame(engine::kFixedStep);
    // Makes sure that a drag is under way, or the check after the pause would prove nothing.
    ASSERT_TRUE(engine().pointerDown());

    EXPECT_TRUE(loop_->handle(GetParam().away, {}));
    EXPECT_TRUE(loop_->paused());
    // The drag is dropped by the event itself, with no frame run in between.
    EXPECT_FALSE(engine().pointerDown());
    EXPECT_TRUE(session_->audio().paused());
    EXPECT_TRUE(session_->view().pausedShown());

    EXPECT_TRUE(loop_->handle(GetParam().back, {}));
    EXPECT_FALSE(loop_->paused());
    EXPECT_FALSE(session_->audio().paused());
    EXPECT_FALSE(session_->view().pausedShown());
    // The tap that went on reached nothing.
    engine().frame(engine::kFixedStep);
    // Matters most for the case resumed by a tap: that press is used up by resuming and must not
    // start a new drag.
    EXPECT_FALSE(engine().pointerDown());
}

INSTANTIATE_TEST_SUITE_P(Cases, Pausing,
                         ::testing::Values(PauseCase{"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                                     windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
                                           PauseCase{"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                                                     windowEvent(SDL_WINDOWEVENT_RESTORED)},
                                           PauseCase{"background", appEvent(SDL_APP_DIDENTERBACKGROUND),
                                                     appEvent(SDL_APP_DIDENTERFOREGROUND)},
                                           PauseCase{"hiddenThenShown", windowEvent(SDL_WINDOWEVENT_HIDDEN),
                                                     windowEvent(SDL_WINDOWEVENT_SHOWN)},
                                           PauseCase{"focusThenExposed", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                                     windowEvent(SDL_WINDOWEVENT_EXPOSED)},
                                           PauseCase{"focusThenTapped", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                                     press(0.5f, 0.5f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loop, EscapeAndBackGoToTheGamesBackActionWhichMayEndTheLoop) {
    EXPECT_TRUE(loop_->handle(key(SDLK_ESCAPE), {}));
    EXPECT_EQ(backs_, 1);
    EXPECT_FALSE(loop_->handle(key(SDLK_AC_BACK), {}));
    EXPECT_EQ(backs_, 2);
}

TEST_F(Loop, AScriptedRunThatLosesFocusPlaysOnAndEnds) {
    // Replaces the session from SetUp, which has pauseWhenAway on.
    open(false);
    SDL_Event away = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Queued rather than handed to handle(), so that step() meets it as it would a real event.
    ASSERT_EQ(SDL_PushEvent(&away), 1);
    const std::uint64_t steps = engine().stepCount();
    std::uint64_t frames = 0;
    while (frames < 10 * kFrames && loop_->step()) ++frames;
    // The step that returns false is not counted, so 4 counted steps + 1 = 5. The limit of 10 *
    // kFrames stops a loop that would never end.
    EXPECT_EQ(frames + 1, kFrames);  // the last step ended the loop
    EXPECT_FALSE(loop_->paused());
    EXPECT_FALSE(session_->view().pausedShown());
    EXPECT_GE(engine().frameCount(), kFrames);
    // Only guards against the count going back; a short run may pass without a new physics step.
    EXPECT_GE(engine().stepCount(), steps);
}

TEST_F(Loop, ClosingTheWindowEndsTheLoop) { EXPECT_FALSE(loop_->handle(appEvent(SDL_QUIT), {})); }

}  // namespace
