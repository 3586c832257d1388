#include "core/Pause.h"

#include <cstdint>
#include <string>

#include "core/DirectorScript.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace game {

using D = DirectorScript;

namespace {
constexpr int kLastStage = 60;
constexpr const char* kDirectorName = "Director";  // the director's object, made by the first scene
}  // namespace

bool stagePaused(const engine::Engine& e) { return e.isLoaded(kPauseScene); }

namespace {
// What the loaded scenes say: the stage is up, with no overlay on it.
bool scenesAllowPause(const engine::Engine& e, int stage) {
    return !stagePaused(e) && e.isLoaded("Stage" + std::to_string(stage)) && !e.isLoaded("Clear") &&
           !e.isLoaded("Miss");
}
}  // namespace

bool canPause(const engine::Engine& e) {
    if (D::playStage < 1 || D::playStage > kLastStage) return false;
    const std::string& s = D::stageStatus;
    if (!(s == kStandBy || s == kPlay || s == kMiss || s == kClear)) return false;
    // The pause button asks every frame; the scenes change only with a
    // load, so their answer is kept until the engine's scenes stamp moves.
    struct Kept {
        std::uint64_t stamp = 0;
        int stage = 0;
        bool allow = false;
    };
    thread_local Kept kept;
    if (kept.stamp != e.scenesStamp() || kept.stage != D::playStage)
        kept = {e.scenesStamp(), D::playStage, scenesAllowPause(e, D::playStage)};
    return kept.allow;
}

void pauseStage(engine::Engine& e) {
    if (!canPause(e)) return;
    e.setPaused(true);
    e.audio().setDucked(true);
    e.loadScene(kPauseScene, engine::LoadMode::Additive);
}

void resumeStage(engine::Engine& e) {
    e.unloadScene(kPauseScene);
    e.setPaused(false);
    e.audio().setDucked(false);
}

bool missPending() { return D::stageStatus == kPlay || D::stageStatus == kMiss; }

void leaveStage(engine::Engine& e) {
    if (e.paused()) resumeStage(e);
    if (missPending()) {
        D::unitCount -= 1;
        e.store().setInt(kUnitCountKey, D::unitCount);
        D::stageStatus = kMissPlay;
    }
    if (engine::GameObject* director = e.find(kDirectorName))
        if (auto* d = director->getComponent<DirectorScript>()) d->time = 0.0f;
}

}  // namespace game
