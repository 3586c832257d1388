#include "stage/EnemyScripts.h"

#include <cmath>

#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void EnemyScript::start() {
    rigid2d = gameObject().getComponent<engine::RigidBody>();
    takeStartScale();
    sprite_ = gameObject().getComponent<engine::SpriteRenderer>();
    hitSound_ = gameObject().getComponent<engine::AudioSource>();
}

void EnemyScript::fixedUpdate() {
    // At rest (asleep in Box2D, or stopped dead) there is nothing to cap or
    // stop: most enemies, most steps. What changes the body or falls is out
    // of line, reached by a jump, so the steps that only look save no
    // registers.
    const engine::Vec2 v = rigid2d->velocity();
    const float speedSquared = v.lengthSquared();
    if (speedSquared != 0.0f) {
        const float speed = std::sqrt(speedSquared);
        if (speed > maxSpeed) return capSpeed(v);
        // Only a shot under way ends in rest, so launched enemies keep
        // moving while the player aims.
        if (speed < minSpeed && DirectorScript::stageStatus == kPlay) return stopDead();
    }
    if (enemyOutTime.get() != 0.0f) fallStep();
}

void EnemyScript::capSpeed(engine::Vec2 v) {
    rigid2d->setVelocity(v.normalized() * maxSpeed);
    // Read the body again: it keeps what Box2D made of the new value.
    const float speed = rigid2d->velocity().length();
    if (speed < minSpeed && speed != 0.0f && DirectorScript::stageStatus == kPlay)
        rigid2d->setVelocity({0.0f, 0.0f});
    if (enemyOutTime.get() != 0.0f) fallStep();
}

void EnemyScript::stopDead() {
    rigid2d->setVelocity({0.0f, 0.0f});
    if (enemyOutTime.get() != 0.0f) fallStep();
}

void EnemyScript::fallStep() {
    // Only the shadow reads the place, and only during a fall-off; as a
    // child it comes after this in the step.
    enemyPos = gameObject().position().xy();
    fallOffSequenceStep(gameObject(), *rigid2d, *sprite_, nullptr, enemyOutTime);
}

void EnemyScript::onTriggerExit(engine::GameObject& other) {
    if (other.tag == "Stage") enemyOutTime = kFallOffTime;
}

void EnemyScript::onCollisionEnter(engine::GameObject& other) {
    if (other.tag != "Player") return;
    hitSound_->play();
    pulse();
}

void EnemyShadowScript::start() { enemyScript = gameObject().parent()->getComponent<EnemyScript>(); }

void EnemyShadowScript::fixedUpdate() {
    // On the stage, nothing to hold against until a fall-off time is written.
    const float outTime = enemyScript->enemyOutTime;
    if (outTime > 0.0f) shadowDriftStep(gameObject(), enemyScript->enemyPos.y);
    else sleepStepsUntilMoved(enemyScript->outTimeWrites);
}

void EnemyLauncherBase::launch(engine::Vec2 velocity) {
    rigid2d = gameObject().getComponent<engine::RigidBody>();
    rigid2d->setVelocity(velocity);
}

}  // namespace game
