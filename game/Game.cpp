/*
 * Joins the modules into one game: a registry of component types filled from each of them, a reset
 * of their static state, and two ways to bring an engine to a playable scene. The registry is
 * built on the first call and shared from then on. Both scene helpers replace what is loaded and
 * return false on failure.
 */
#include "game/Game.h"

#include "ads/AdsBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/DirectorScript.h"
#include "menu/MenuBehaviours.h"
#include "platform/engine/EngineComponents.h"
#include "presentation/PresentationBehaviours.h"
#include "stage/StageBehaviours.h"

namespace game {

const engine::Registry& registry() {
    static const engine::Registry r = [] {
        engine::Registry reg;
        engine::registerEngineComponents(reg);
        registerCoreBehaviours(reg);
        registerStageBehaviours(reg);
        registerMenuBehaviours(reg);
        registerPresentationBehaviours(reg);
        registerAdsBehaviours(reg);
        return reg;
    }();
    return r;
}

void resetStatics() {
    resetCoreStatics();
    resetStageStatics();
    resetMenuStatics();
    resetPresentationStatics();
    resetAdsStatics();
}

std::string stageSceneName(int stage) { return "Stage" + std::to_string(stage); }

bool boot(engine::Engine& e, std::string* error) {
    if (!e.loadSceneNow(kFirstScene, engine::LoadMode::Replace, error)) return false;
    // The first frame starts the director; the boot guide leads to the menu.
    for (int i = 0; i < 3 && !e.isLoaded("Menu"); ++i) e.frame(engine::kFixedStep);
    if (!e.isLoaded("Menu")) {
        if (error) *error = e.lastError().empty() ? "the first scene did not lead to the menu" : e.lastError();
        return false;
    }
    return true;
}

bool enterStage(engine::Engine& e, int stage, std::string* error) {
    // Set before the load, so the number is in place while the scene loads; it stays set if
    // loading fails.
    DirectorScript::playStage = stage;
    return e.loadSceneNow(stageSceneName(stage), engine::LoadMode::Replace, error);
}

}  // namespace game
