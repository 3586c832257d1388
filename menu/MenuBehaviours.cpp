/*
 * Ties the menu's behaviours to the names and fields that scenes refer to, in one call on the
 * registry. Buttons go through addPressButton with their down, exit and up handlers; plain
 * behaviours are added directly. The pause overlay and the stage buttons are registered through
 * functions of their own.
 */
#include "menu/MenuBehaviours.h"

#include "menu/Hint.h"
#include "menu/OverlayButtons.h"
#include "menu/OverlayMotion.h"
#include "menu/PauseOverlay.h"
#include "menu/PressButton.h"
#include "menu/Progress.h"
#include "menu/ProgressMarks.h"
#include "menu/StageButtons.h"
#include "menu/StageList.h"
#include "platform/engine/Registry.h"

namespace game {

void registerMenuBehaviours(engine::Registry& r) {
    // The extra name is passed where the handlers' prefix differs from the class's: AgainScript
    // has AgainButtonDown, while ToMenu has ToMenuButtonDown and needs none.
    addPressButton<AgainScript, &AgainScript::AgainButtonDown, &AgainScript::AgainButtonExit,
                   &AgainScript::AgainButtonUp>(r, "AgainScript", "Again")
        .field("Button2", &AgainScript::Button2)
        .field("Button2E", &AgainScript::Button2E);
    addPressButton<ToMenu, &ToMenu::ToMenuButtonDown, &ToMenu::ToMenuButtonExit, &ToMenu::ToMenuButtonUp>(r, "ToMenu")
        .field("Button1", &ToMenu::Button1)
        .field("Button1E", &ToMenu::Button1E);
    addPressButton<ToNext, &ToNext::ToNextButtonDown, &ToNext::ToNextButtonExit, &ToNext::ToNextButtonUp>(r, "ToNext")
        .field("Button3", &ToNext::Button3)
        .field("Button3E", &ToNext::Button3E);
    r.add<OverlayEaseScript>("OverlayEaseScript").field("grow", &OverlayEaseScript::grow);
    r.add<EndingScript>("EndingScript").field("audioSources", &EndingScript::audioSources);
    registerPauseOverlay(r);
    registerStageButtons(r);
    r.add<ProgressScript>("ProgressScript");
    addPressButton<HintScript, &HintScript::HintButtonDown, &HintScript::HintButtonExit, &HintScript::HintButtonUp>(
        r, "HintScript", "Hint")
        .field("Button4", &HintScript::Button4)
        .field("Button4E", &HintScript::Button4E);
    r.add<HintShotScript>("HintShotScript");
    // No fields: HintShotScript fills in the gesture and its times right after spawning the
    // finger.
    r.add<GhostFingerScript>("GhostFingerScript");
    r.add<StageMarksScript>("StageMarksScript");
    r.add<MenuStatusScript>("MenuStatusScript");
    r.add<FirstTryStarScript>("FirstTryStarScript");
    r.add<MenuSetScript>("MenuSetScript");
    addPressButton<CursorL, &CursorL::CursorLButtonDown, &CursorL::CursorLButtonExit, &CursorL::CursorLButtonUp>(
        r, "CursorL");
    addPressButton<CursorR, &CursorR::CursorRButtonDown, &CursorR::CursorRButtonExit, &CursorR::CursorRButtonUp>(
        r, "CursorR");
}

// Pressed flags such as AgainScript's live in the instance, so only the progress statics are put
// back here.
void resetMenuStatics() { ProgressScript::reset(); }

}  // namespace game
