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

// A shot stopped dead (a bounce below Box2D's restitution threshold can end
// at exactly 0) has come to rest too.
inline bool PlayerScript::restsNow() const { return playerVelocity < minSpeed && D::stageStatus == kPlay; }

inline void PlayerScript::publish() {
    const engine::GameObject& o = gameObject();
    playerScale = o.localScale().xy();
    playerPos = o.position().xy();
}

void PlayerScript::capTo(float speed) { rigid2d->setVelocity(rigid2d->velocity().normalized() * speed); }

// Steps 1-4 only look on most steps (in flight, at rest); what acts is out
// of line, reached by a jump, so the steps that only look save no
// registers. None of 2-4 moves the object, so its place and size are
// published last, before the fall-off moves it.
void PlayerScript::fixedUpdate() {
    // 1. Publish the speed.
    playerVelocity = rigid2d->velocity().length();

    // 2. Launch. The speed first: in flight, every step, it alone says no.
    if (playerVelocity == 0.0f && !D::mouseDragFlag && D::mouseUpFlag && D::stageStatus == kStandBy &&
        (D::mouseDownPos - D::mouseUpPos).length() >= kMinPull)
        return launch();

    // 3. Speed cap, 4. rest: both on the speed published above.
    if (playerVelocity > maxSpeed) return capStep();
    if (restsNow()) return rest();
    // 5, 6. Fall-off.
    if (playerOutTime.get() != 0.0f) return publishAndFall();
    publish();
}

void PlayerScript::launch() {
    audioSources[0]->play();
    rigid2d->addForce((D::mouseDownPos - D::mouseUpPos) * playerSpeed);
    D::stageStatus = kPlay;
    // The launching step still publishes the speed before the force: it
    // does not count as rest.
    if (playerVelocity > maxSpeed) capTo(maxSpeed);
    publishAndFall();
}

void PlayerScript::capStep() {
    capTo(maxSpeed);
    if (restsNow()) return rest();
    publishAndFall();
}

void PlayerScript::rest() {
    rigid2d->setVelocity({0.0f, 0.0f});
    D::stageStatus = kMiss;
    publishAndFall();
}

void PlayerScript::publishAndFall() {
    publish();
    fallOffStep(gameObject(), *rigid2d, *sprite_, trail_, playerOutTime);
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
