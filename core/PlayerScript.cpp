#include "core/PlayerScript.h"

#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

using D = DirectorScript;

void PlayerScript::start() {
    rigid2d = gameObject().getComponent<engine::RigidBody>();
    D::mouseDownPos = D::mouseDragPos = D::mouseUpPos = {};
    D::mouseDragFlag = false;
    D::mouseUpFlag = false;
    D::stageStatus = kStandBy;
    audioSources = gameObject().getComponents<engine::AudioSource>();
    playerOnStage = true;
    // A new player stands on the stage: the fall of the last one (a stage
    // left mid-fall) is not its own.
    playerOutTime = 0.0f;
    // The last stage's shot is over: a player at rest is published as such
    // from the start, so the aim indicator of a retried stage stays.
    playerVelocity = 0.0f;
    playerSpeed = kLaunchForcePerUnit;
    maxSpeed = kPlayerMaxSpeed;
    minSpeed = kRestSpeed;
    sprite_ = gameObject().getComponent<engine::SpriteRenderer>();
    trail_ = gameObject().getComponent<engine::TrailRenderer>();
}

void PlayerScript::capTo(float speed) { rigid2d->setVelocity(rigid2d->velocity().normalized() * speed); }

void PlayerScript::fixedUpdate() {
    engine::GameObject& o = gameObject();
    // 1. Publish.
    playerVelocity = rigid2d->velocity().length();
    playerPos = o.position().xy();
    playerScale = o.localScale().xy();

    // 2. Launch.
    const engine::Vec2 pull = D::mouseDownPos - D::mouseUpPos;
    bool launched = false;
    // The speed first: in flight, every step, it alone says no.
    if (playerVelocity == 0.0f && !D::mouseDragFlag && D::mouseUpFlag && D::stageStatus == kStandBy &&
        pull.length() >= kMinPull) {
        audioSources[0]->play();
        rigid2d->addForce(pull * playerSpeed);
        D::stageStatus = kPlay;
        launched = true;
    }

    // 3. Speed cap, 4. rest: both on the speed published above.
    if (playerVelocity > maxSpeed) capTo(maxSpeed);
    // A shot stopped dead (a bounce below Box2D's restitution threshold can
    // end at exactly 0) has come to rest too; only the launching step, which
    // still publishes the speed before the force, does not count.
    if (!launched && playerVelocity < minSpeed && D::stageStatus == kPlay) {
        rigid2d->setVelocity({0.0f, 0.0f});
        D::stageStatus = kMiss;
    }

    // 5, 6. Fall-off.
    fallOffStep(o, *rigid2d, *sprite_, trail_, playerOutTime);
}

void PlayerScript::onTriggerExit(engine::GameObject& other) {
    if (other.tag == "Stage") {
        playerOutTime = kFallOffTime;
        playerOnStage = false;
    }
}

void PlayerScript::onTriggerEnter(engine::GameObject& other) {
    if (other.tag == "Down") {
        playerOutTime = kFallOffTime;
        playerOnStage = false;
    }
}

void PlayerScript::onCollisionEnter(engine::GameObject& other) {
    if (other.tag == "Panel") audioSources[1]->play();
    if (other.tag == "Bear") {
        maxSpeed = kBearMaxSpeed;
        capTo(kBearMaxSpeed);
    }
}

void PlayerScript::resetStatics() {
    playerPos = playerScale = {};
    playerVelocity = playerSpeed = 0.0f;
    playerOnStage = false;
    playerOutTime = 0.0f;
}

}  // namespace game
