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
    engine::GameObject& o = gameObject();
    // At rest (asleep in Box2D, or stopped dead) there is nothing to cap or
    // stop: most enemies, most steps.
    const engine::Vec2 v = rigid2d->velocity();
    const float speedSquared = v.lengthSquared();
    if (speedSquared != 0.0f) {
        float speed = std::sqrt(speedSquared);
        // After a cap, read the body again: it keeps what Box2D made of the
        // new value. Only a shot under way ends in rest, so launched enemies
        // keep moving while the player aims.
        if (speed > maxSpeed) {
            rigid2d->setVelocity(v.normalized() * maxSpeed);
            speed = rigid2d->velocity().length();
        }
        if (speed < minSpeed && speed != 0.0f && DirectorScript::stageStatus == kPlay)
            rigid2d->setVelocity({0.0f, 0.0f});
    }
    // Only the shadow reads the place, and only during a fall-off; as a
    // child it comes after this in the step.
    if (enemyOutTime.get() != 0.0f) enemyPos = o.position().xy();
    fallOffStep(o, *rigid2d, *sprite_, nullptr, enemyOutTime);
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
    if (outTime > 0.0f) shadowDriftStep(gameObject(), enemyScript->enemyPos.y, engine().deltaTime());
    else sleepStepsUntilMoved(enemyScript->outTimeWrites);
}

void EnemyLauncherBase::launch(engine::Vec2 velocity) {
    rigid2d = gameObject().getComponent<engine::RigidBody>();
    rigid2d->setVelocity(velocity);
}

}  // namespace game
