#include "core/AimScripts.h"

#include <cmath>

#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "core/PlayerScript.h"
#include "platform/engine/Engine.h"

namespace game {

using D = DirectorScript;
using P = PlayerScript;

namespace {
// Only a player at its full scale aims: not one that is falling off.
bool aiming() { return D::mouseDragFlag && P::playerScale.x == 1.0f; }
engine::Vec2 pull() { return D::mouseDownPos - D::mouseDragPos; }
}  // namespace

void Arrow1Script::update() {
    engine::GameObject& o = gameObject();
    if (aiming()) {
        const engine::Vec2 v = pull();
        o.setPosition(P::playerPos + v / 2.0f);
        o.setRotation(std::atan2(v.y, v.x) * engine::kDegreesPerRadian);
        o.setLocalScale(engine::Vec2{v.length(), 1.0f});
    }
    if (P::playerVelocity != 0.0f) engine().destroy(o);
}

void Arrow2Script::update() {
    engine::GameObject& o = gameObject();
    if (aiming()) {
        o.setPosition(P::playerPos + pull());
        o.setLocalScale(engine::Vec2{1.0f, 1.0f});
    }
    if (P::playerVelocity != 0.0f) engine().destroy(o);
}

void PlayerShadowScript::fixedUpdate() {
    shadowCounterDrift(gameObject(), P::playerOutTime, P::playerPos.y, engine().deltaTime());
}

}  // namespace game
