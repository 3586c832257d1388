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
    using P = PlayerScript;
    // Its own place only when it is pulled: a player at rest or fallen
    // pulls nothing.
    if (P::playerVelocity > 0.0f && P::playerOnStage)
        rigid2d->addForce((P::playerPos - gameObject().position().xy()) * kCatPull);
}

}  // namespace game
