/*
 * Plays out the clear when the player's sensor meets the goal zone, each side handling its own
 * half of the contact. The sensor's half removes the player and sets the status that starts the
 * director's wait for the Clear overlay. The goal's half records progress and runs the sounds,
 * effect, shake and sprite change.
 */
#include "core/GoalScripts.h"

#include "core/CameraScript.h"
#include "core/DirectorScript.h"
#include "core/FallOff.h"
#include "core/PlayerScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/KeyValueStore.h"

namespace game {

void TruePlayerScript::fixedUpdate() {
    // Once the sensor is gone, a player that is falling off can no longer clear the stage.
    if (PlayerScript::playerOutTime > kFallOffEnd) engine().destroy(gameObject());
    else sleepStepsUntilMoved(PlayerScript::outTimeWrites);  // nothing to do until the player falls
}

void TruePlayerScript::onTriggerEnter(engine::GameObject& other) {
    if (other.tag != "TrueGoal") return;
    PlayerScript::playerVelocity = 0.0f;
    engine().destroy(gameObject());
    if (engine::GameObject* player = gameObject().parent()) engine().destroy(*player);
    engine().loadScene("Confetti", engine::LoadMode::Additive);
    DirectorScript::stageStatus = kClear;
}

void TrueGoalScript::start() {
    goal = engine().find("Goal");
    goalMark = engine().find("GoalMark");
    comeOn = engine().find("ComeOn");
    audioSources = gameObject().getComponents<engine::AudioSource>();
}

void TrueGoalScript::onTriggerEnter(engine::GameObject& other) {
    if (other.tag != "TruePlayer") return;
    using D = DirectorScript;
    // Progress only rises: with 12 cleared, clearing stage 5 again stores nothing, while stage 13
    // stores 13.
    if (D::clearStage < D::playStage) {
        D::clearStage = D::playStage;
        engine().store().setInt(kClearStageKey, D::clearStage);
    }
    audioSources[0]->play();
    audioSources[1]->play();
    const engine::GameObject& o = gameObject();
    engine().spawn(particle, o.position(), o.rotation());
    CameraScript::shakeTime = kClearShakeTime;
    goal->getComponent<engine::SpriteRenderer>()->sprite = Goal2;
    engine().destroy(*goalMark);
    engine().destroy(*comeOn);
}

}  // namespace game
