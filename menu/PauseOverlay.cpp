/*
 * Routes the back button and the pause overlay's buttons to the shared stage actions. Each button
 * takes press, exit and release through the press helpers and acts on an accepted release, after
 * the click. Leaving a stage for a retry or the menu goes through leaveStage() first, so a pending
 * miss is counted before the lives are looked at.
 */
#include "menu/PauseOverlay.h"

#include "core/DirectorScript.h"
#include "core/Pause.h"
#include "menu/LocalisedSprite.h"
#include "menu/OverlayButtons.h"
#include "menu/PressButton.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

using D = DirectorScript;

bool backPressed(engine::Engine& e, bool menuLeaves) {
    // Asked first: while the stage is paused, back resumes it and reaches none of the cases below.
    if (stagePaused(e)) {
        resumeStage(e);
        return false;
    }
    if (e.isLoaded("Menu")) return menuLeaves;
    if (canPause(e)) {
        pauseStage(e);
        return false;
    }
    // From a result overlay or the ending back to the menu, the way the
    // overlay's menu button goes there.
    leaveStage(e);
    returnToMenu(e);
    return false;
}

void ToPause::start() {
    renderer_ = gameObject().getComponent<engine::SpriteRenderer>();
    // Kept because update() empties the renderer's sprite while pausing is not possible, and needs
    // the scene's one to bring it back.
    shown_ = renderer_->sprite;
}

void ToPause::update() {
    // Whether the stage can pause follows the stage, its status and the
    // loaded scenes: no update until one of them is written.
    sleepUntilMoved(D::stateWrites, &engine().scenesWrites());
    const bool shown = canPause(engine());
    // The left side is whether the button is drawn now; the sprite is written just when that
    // differs from whether it should be.
    if ((renderer_->sprite.id == shown_.id) != shown) renderer_->sprite = shown ? shown_ : engine::Sprite{};
}

void ToPause::ToPauseButtonDown() { press::down(*this, toPauseButtonDown); }
void ToPause::ToPauseButtonExit() { press::exit(*this, toPauseButtonDown); }

void ToPause::ToPauseButtonUp() {
    // canPause() is asked again at the release, since the stage can stop being pausable after the
    // press.
    if (!press::up(*this, toPauseButtonDown) || !canPause(engine())) return;
    D::Button();
    pauseStage(engine());
}

void ToResume::start() { applyLocalisedSprite(gameObject(), Button4, Button4E); }
void ToResume::ToResumeButtonDown() { press::down(*this, toResumeButtonDown); }
void ToResume::ToResumeButtonExit() { press::exit(*this, toResumeButtonDown); }

void ToResume::ToResumeButtonUp() {
    if (!press::up(*this, toResumeButtonDown)) return;
    D::Button();
    resumeStage(engine());
}

void PauseAgain::start() { applyLocalisedSprite(gameObject(), Button2, Button2E); }
void PauseAgain::PauseAgainButtonDown() { press::down(*this, pauseAgainButtonDown); }
void PauseAgain::PauseAgainButtonExit() { press::exit(*this, pauseAgainButtonDown); }

void PauseAgain::PauseAgainButtonUp() {
    if (!press::up(*this, pauseAgainButtonDown)) return;
    D::Button();
    // Order matters: with one life and a shot under way the miss takes the lives to 0, so
    // retryStage() takes its no-lives path and refills them to 5.
    leaveStage(engine());
    retryStage(engine());
}

void PauseToMenu::start() { applyLocalisedSprite(gameObject(), Button1, Button1E); }
void PauseToMenu::PauseToMenuButtonDown() { press::down(*this, pauseToMenuButtonDown); }
void PauseToMenu::PauseToMenuButtonExit() { press::exit(*this, pauseToMenuButtonDown); }

void PauseToMenu::PauseToMenuButtonUp() {
    if (!press::up(*this, pauseToMenuButtonDown)) return;
    D::Button();
    leaveStage(engine());
    returnToMenu(engine());
}

void RetryAdMark::start() {
    applyLocalisedSprite(gameObject(), AdMark, AdMarkE);
    // The lives the retry will find: 1 life with a miss pending gives 0 and the mark stays, 1 life
    // with none pending gives 1 and the mark is cleared.
    const int livesAtRetry = D::unitCount - (missPending() ? 1 : 0);
    if (livesAtRetry >= 1)
        if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->sprite = {};
}

void registerPauseOverlay(engine::Registry& r) {
    // ToPause has no language fields, as it draws the sprite the scene gave it.
    addPressButton<ToPause, &ToPause::ToPauseButtonDown, &ToPause::ToPauseButtonExit, &ToPause::ToPauseButtonUp>(
        r, "ToPause");
    addPressButton<ToResume, &ToResume::ToResumeButtonDown, &ToResume::ToResumeButtonExit,
                   &ToResume::ToResumeButtonUp>(r, "ToResume")
        .field("Button4", &ToResume::Button4)
        .field("Button4E", &ToResume::Button4E);
    addPressButton<PauseAgain, &PauseAgain::PauseAgainButtonDown, &PauseAgain::PauseAgainButtonExit,
                   &PauseAgain::PauseAgainButtonUp>(r, "PauseAgain")
        .field("Button2", &PauseAgain::Button2)
        .field("Button2E", &PauseAgain::Button2E);
    addPressButton<PauseToMenu, &PauseToMenu::PauseToMenuButtonDown, &PauseToMenu::PauseToMenuButtonExit,
                   &PauseToMenu::PauseToMenuButtonUp>(r, "PauseToMenu")
        .field("Button1", &PauseToMenu::Button1)
        .field("Button1E", &PauseToMenu::Button1E);
    r.add<RetryAdMark>("RetryAdMark").field("AdMark", &RetryAdMark::AdMark).field("AdMarkE", &RetryAdMark::AdMarkE);
}

}  // namespace game
