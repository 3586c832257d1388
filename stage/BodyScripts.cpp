#include "stage/BodyScripts.h"

#include "core/PlayerScript.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/RigidBody.h"

namespace game {

void PanelScript::start() { takeStartScale(); }

void PanelScript::onCollisionEnter(engine::GameObject&) { pulse(); }

void PenguinScript::onCollisionEnter(engine::GameObject& other) {
    if (other.tag == "Player") gameObject().getComponent<engine::RigidBody>()->setDrag(kPenguinHitDrag);
}

void CatScript::start() { rigid2d = gameObject().getComponent<engine::RigidBody>(); }

void CatScript::fixedUpdate() {
    const engine::Vec2 own = gameObject().position().xy();
    using P = PlayerScript;
    if (P::playerVelocity > 0.0f && P::playerOnStage) rigid2d->addForce((P::playerPos - own) * kCatPull);
}

}  // namespace game
