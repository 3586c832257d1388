// What the frame loop does with the app's own events: losing focus or
// going to the background pauses the game, cancels a drag under way and
// pauses the sound; coming back resumes them; Escape and Android's back go
// to the game's back action.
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
    void SetUp() override {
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
        session_->engine().frame(engine::kFixedStep);
        sdl::LoopHooks hooks;
        hooks.back = [this] {
            ++backs_;
            return backs_ > 1;
        };
        loop_ = std::make_unique<sdl::FrameLoop>(session_->engine(), session_->screen(), session_->view(),
                                                 &session_->audio(), hooks);
    }
    void TearDown() override {
        loop_.reset();
        session_.reset();
        game::resetStatics();
    }
    engine::Engine& engine() { return session_->engine(); }

    std::ostringstream warnings_;
    std::unique_ptr<sdl::Session> session_;
    std::unique_ptr<sdl::FrameLoop> loop_;
    int backs_ = 0;
};

struct PauseCase {
    const char* name;
    SDL_Event away, back;
};

class Pausing : public Loop, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Pausing, TheGameAndItsSoundPauseAndADragIsDropped) {
    ASSERT_TRUE(loop_->handle(press(0.5f, 0.8f), {}));
    engine().frame(engine::kFixedStep);
    ASSERT_TRUE(engine().pointerDown());

    EXPECT_TRUE(loop_->handle(GetParam().away, {}));
    EXPECT_TRUE(loop_->paused());
    EXPECT_FALSE(engine().pointerDown());
    EXPECT_TRUE(session_->audio().paused());
    // While away, a touch reaches nothing.
    EXPECT_TRUE(loop_->handle(press(0.5f, 0.5f), {}));
    engine().frame(engine::kFixedStep);
    EXPECT_FALSE(engine().pointerDown());

    EXPECT_TRUE(loop_->handle(GetParam().back, {}));
    EXPECT_FALSE(loop_->paused());
    EXPECT_FALSE(session_->audio().paused());
}

INSTANTIATE_TEST_SUITE_P(Cases, Pausing,
                         ::testing::Values(PauseCase{"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                                     windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
                                           PauseCase{"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                                                     windowEvent(SDL_WINDOWEVENT_RESTORED)},
                                           PauseCase{"background", appEvent(SDL_APP_DIDENTERBACKGROUND),
                                                     appEvent(SDL_APP_DIDENTERFOREGROUND)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loop, EscapeAndBackGoToTheGamesBackActionWhichMayEndTheLoop) {
    EXPECT_TRUE(loop_->handle(key(SDLK_ESCAPE), {}));
    EXPECT_EQ(backs_, 1);
    EXPECT_FALSE(loop_->handle(key(SDLK_AC_BACK), {}));
    EXPECT_EQ(backs_, 2);
}

TEST_F(Loop, ClosingTheWindowEndsTheLoop) { EXPECT_FALSE(loop_->handle(appEvent(SDL_QUIT), {})); }

}  // namespace
