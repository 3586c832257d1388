#pragma once
// The pause: a button in the top bar of every stage and the overlay it
// opens (resume, retry, menu), the back button's way through them, and the
// mark beside a retry that an interstitial comes first.
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {
class Engine;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Escape, or Android's back: on the pause overlay it resumes, on the menu
// it leaves the game (true; menuLeaves says whether a back there may),
// on a stage that can pause it pauses; elsewhere (a result overlay, the
// ending) it goes to the menu as the menu button does, counting a pending
// miss first.
bool backPressed(engine::Engine& engine, bool menuLeaves);

// The top bar's pause button, child of the bar: shown while the stage can
// pause.
class ToPause final : public engine::Behaviour {
public:
    void start() override;
    void update() override;
    void ToPauseButtonDown();
    void ToPauseButtonExit();
    void ToPauseButtonUp();

private:
    bool toPauseButtonDown = false;
    engine::SpriteRenderer* renderer_ = nullptr;
    engine::Sprite shown_;  // the scene's sprite, drawn while pausing is possible
};

// The overlay's resume button.
class ToResume final : public engine::Behaviour {
public:
    engine::Sprite Button4;   // look in the Japanese build
    engine::Sprite Button4E;  // look in the English build

    void start() override;
    void ToResumeButtonDown();
    void ToResumeButtonExit();
    void ToResumeButtonUp();

private:
    bool toResumeButtonDown = false;
};

// The overlay's retry: a shot under way is a miss first.
class PauseAgain final : public engine::Behaviour {
public:
    engine::Sprite Button2;
    engine::Sprite Button2E;

    void start() override;
    void PauseAgainButtonDown();
    void PauseAgainButtonExit();
    void PauseAgainButtonUp();

private:
    bool pauseAgainButtonDown = false;
};

// The overlay's way to the menu: a shot under way is a miss first.
class PauseToMenu final : public engine::Behaviour {
public:
    engine::Sprite Button1;
    engine::Sprite Button1E;

    void start() override;
    void PauseToMenuButtonDown();
    void PauseToMenuButtonExit();
    void PauseToMenuButtonUp();

private:
    bool pauseToMenuButtonDown = false;
};

// Beside a retry button: the ad mark and "+5" by the heart, shown when that
// retry would find no life left and so show an interstitial first.
class RetryAdMark final : public engine::Behaviour {
public:
    engine::Sprite AdMark;   // Japanese
    engine::Sprite AdMarkE;  // English

    void start() override;
};

void registerPauseOverlay(engine::Registry& registry);

}  // namespace game
