/*
 * Moves the stage list from two places: MenuSetScript follows the drag at each update, and the
 * arrow buttons set the position outright through moveStageList, on a release that press::up
 * accepts.
 */
#include "menu/StageList.h"

#include "core/DirectorScript.h"
#include "menu/PressButton.h"
#include "platform/engine/Engine.h"

namespace game {

using D = DirectorScript;

void MenuSetScript::update() {
    engine::GameObject& o = gameObject();
    if (D::mouseUpFlag) mouseUpPos = o.position().xy();
    // The offset is added to the recorded rest position, not the current one, so the frames of one
    // drag do not add up: rest 2.0 with the pointer 1.5 above its press gives 3.5.
    if (D::mouseDragFlag) o.setPosition(engine::Vec2{0.0f, mouseUpPos.y + (D::mouseDragPos.y - D::mouseDownPos.y)});
    if (o.position().y > kStageListTop) o.setPosition(engine::Vec2{0.0f, kStageListTop});
    if (o.position().y < kStageListBottom) o.setPosition(engine::Vec2{0.0f, kStageListBottom});
}

namespace {
void moveStageList(engine::Engine& e, engine::Vec2 to) {
    D::Button();
    e.find("MenuSet")->setPosition(to);
}
}  // namespace

void CursorL::CursorLButtonDown() { press::down(*this, cursorLButtonDown, kMirroredButtonScales); }
void CursorL::CursorLButtonExit() { press::exit(*this, cursorLButtonDown, kMirroredButtonScales); }
void CursorL::CursorLButtonUp() {
    if (press::up(*this, cursorLButtonDown, kMirroredButtonScales)) moveStageList(engine(), kCursorLTarget);
}

void CursorR::CursorRButtonDown() { press::down(*this, cursorRButtonDown); }
void CursorR::CursorRButtonExit() { press::exit(*this, cursorRButtonDown); }
void CursorR::CursorRButtonUp() {
    if (press::up(*this, cursorRButtonDown)) moveStageList(engine(), kCursorRTarget);
}

}  // namespace game
