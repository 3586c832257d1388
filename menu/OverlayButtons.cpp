#include "menu/OverlayButtons.h"

#include "ads/AdMobManager.h"
#include "core/DirectorScript.h"
#include "menu/LocalisedSprite.h"
#include "menu/PressButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace game {

using D = DirectorScript;

std::string stageScene(int stage) { return "Stage" + std::to_string(stage); }

void AgainScript::start() { applyLocalisedSprite(gameObject(), Button2, Button2E); }
void AgainScript::AgainButtonDown() { press::down(*this, againButtonDown); }
void AgainScript::AgainButtonExit() { press::exit(*this, againButtonDown); }

void retryStage(engine::Engine& e) {
    if (D::unitCount < 1) {
        // With no manager awake the request has nowhere to go.
        if (AdMobManager::instance) AdMobManager::instance->viewInterstitial();
        // In memory only: the store keeps what the last miss wrote.
        D::unitCount = kRefilledLives;
    }
    e.loadScene(stageScene(D::playStage));
}

void returnToMenu(engine::Engine& e) {
    if (D::unitCount < 1) D::unitCount = kRefilledLives;  // in memory only, and no interstitial
    D::stageStatus = kMenu;
    e.loadScene("Menu");
    D::playStage = 0;
}

void AgainScript::AgainButtonUp() {
    if (!press::up(*this, againButtonDown)) return;
    D::Button();
    retryStage(engine());
}

void ToMenu::start() { applyLocalisedSprite(gameObject(), Button1, Button1E); }
void ToMenu::ToMenuButtonDown() { press::down(*this, toMenuButtonDown); }
void ToMenu::ToMenuButtonExit() { press::exit(*this, toMenuButtonDown); }

void ToMenu::ToMenuButtonUp() {
    if (!press::up(*this, toMenuButtonDown)) return;
    D::Button();
    returnToMenu(engine());
}

void ToNext::start() { applyLocalisedSprite(gameObject(), Button3, Button3E); }
void ToNext::ToNextButtonDown() { press::down(*this, toNextButtonDown); }
void ToNext::ToNextButtonExit() { press::exit(*this, toNextButtonDown); }

void ToNext::ToNextButtonUp() {
    if (!press::up(*this, toNextButtonDown)) return;
    D::Button();
    // No bound: after the last stage this is the ending scene.
    D::playStage += 1;
    engine().loadScene(stageScene(D::playStage));
}

void EndingScript::start() { audioSources[0]->play(); }

}  // namespace game
