/*
 * Offers and plays the hint. The button's release arms a static flag and reloads the stage; the
 * player's script finds the flag in the new scene, hands the engine the reference shot as timed
 * pointer events, and spawns a finger that is given the same press, drag and times. The finger
 * only draws: the shot itself comes from the pointer events.
 */
#include "menu/Hint.h"

#include <algorithm>

#include "core/DirectorScript.h"
#include "menu/LocalisedSprite.h"
#include "menu/OverlayButtons.h"
#include "menu/PressButton.h"
#include "menu/Progress.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneLibrary.h"

namespace game {

using D = DirectorScript;
using PS = ProgressScript;

void HintScript::start() {
    applyLocalisedSprite(gameObject(), Button4, Button4E);
    if (PS::missesInRow < kMissesForHint) gameObject().setActive(false);
}

void HintScript::HintButtonDown() { press::down(*this, hintButtonDown); }
void HintScript::HintButtonExit() { press::exit(*this, hintButtonDown); }

void HintScript::HintButtonUp() {
    if (!press::up(*this, hintButtonDown)) return;
    D::Button();
    PS::hintArmed = true;
    PS::hintThisTry = true;
    engine().loadScene(stageScene(D::playStage));
}

void HintShotScript::start() {
    if (!PS::hintArmed) return;
    // Disarmed before the shot is looked up, so a stage without one does not leave the hint armed
    // for a later stage.
    PS::hintArmed = false;
    engine::Engine& e = engine();
    const engine::SceneDesc& scene = e.scenes().scene(stageScene(D::playStage));
    if (!scene.shot) return;
    // The stage's clock starts at the last physics step before its first,
    // which is now: the reference shot was proved on that clock.
    const double t0 = e.fixedTime();
    const engine::Vec2 press = gameObject().position().xy();
    const engine::Vec2 drag = scene.shot->drag;
    const double releaseAt = t0 + scene.shot->releaseAt;
    // A release 1.0 s in is pressed at 0.4 s; one at 0.5 s is pressed at once, and the pull is
    // shortened to 0.5 s.
    const double pressAt = std::max(t0, releaseAt - kHintPullSeconds);
    e.pointerPress(press, pressAt);
    for (int k = 1; k <= kHintMoves; ++k) {
        const float f = static_cast<float>(k) / kHintMoves;
        e.pointerMove(press + drag * f, pressAt + (releaseAt - pressAt) * f);
    }
    e.pointerRelease(press + drag, releaseAt);
    if (engine::GameObject* finger = e.spawn(engine::Prefab{"GhostFinger"}, {press.x, press.y, -1.0f}, 0.0f))
        if (auto* ghost = finger->getComponent<GhostFingerScript>()) {
            ghost->press = press;
            ghost->drag = drag;
            ghost->pressAt = pressAt;
            ghost->releaseAt = releaseAt;
        }
}

void GhostFingerScript::update() {
    engine::GameObject& o = gameObject();
    const double now = engine().time();
    const float pulled =
        releaseAt > pressAt ? static_cast<float>(std::clamp((now - pressAt) / (releaseAt - pressAt), 0.0, 1.0)) : 1.0f;
    o.setPosition(press + drag * pulled);
    // Before the release the quotient is negative and clamps to full opacity; 0.2 s after it the
    // finger is at half, and from 0.4 s it is destroyed.
    const float fade = std::clamp(1.0f - static_cast<float>(now - releaseAt) / kFingerFadeSeconds, 0.0f, 1.0f);
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) s->color[3] = fade;
    if (fade <= 0.0f) engine().destroy(o);
}

}  // namespace game
