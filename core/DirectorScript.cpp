#include "core/DirectorScript.h"

#include <algorithm>
#include <array>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace game {

namespace {
struct MusicBand {
    int first;   // lowest playStage of the band
    int last;    // highest playStage of the band
    bool* flag;  // set while this band's track was started last
};
// Band k plays audio source k - 1. The first band also takes the menu and
// any value below it.
const std::array<MusicBand, 5> kBands{{
    {std::numeric_limits<int>::min(), 20, &DirectorScript::bgm1On},
    {21, 40, &DirectorScript::bgm2On},
    {41, 60, &DirectorScript::bgm3On},
    {61, 80, &DirectorScript::bgm4On},
    {81, 100, &DirectorScript::bgm5On},
}};

engine::Vec2 pointerInWorld() { return engine::Engine::current().pointerWorld(); }
}  // namespace

void DirectorScript::start() {
    engine().makePersistent(gameObject());
    audioSources = gameObject().getComponents<engine::AudioSource>();
    auto& store = engine().store();
    clearStage = store.getInt(kClearStageKey);
    // A new player starts with the initial lives, not with none.
    unitCount = store.hasKey(kUnitCountKey)
                    ? std::clamp(store.getInt(kUnitCountKey), kFewestStoredLives, kMostStoredLives)
                    : kStartingLives;
}

void DirectorScript::music() {
    // The bands are in order and do not overlap: the first that reaches
    // the stage is the only one that can hold it.
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        const MusicBand& b = kBands[band];
        if (playStage > b.last) continue;
        if (playStage < b.first || *b.flag) return;
        for (std::size_t i = 0; i < kBands.size(); ++i) {
            if (i == band) audioSources[i]->play();
            else audioSources[i]->stop();
        }
        for (const MusicBand& other : kBands) *other.flag = false;
        *b.flag = true;
        return;
    }
}

void DirectorScript::update() {
    // The music follows the stage played and its own flags, which only it
    // writes: it can only have to change after a write of the stage played
    // (not of the status alone).
    if (livesStageWrites.value != musicWrites_) {
        musicWrites_ = livesStageWrites.value;
        music();
    }
    // Which road the status is on changes only with a write of it: on the
    // road's frames the status is not compared again.
    if (stateWrites.value != roadWrites_) {
        roadWrites_ = stateWrites.value;
        road_ = stageStatus == kClear ? Road::kClear : stageStatus == kMiss ? Road::kMiss : Road::kNone;
    }
    if (road_ != Road::kNone) {
        const bool clear = road_ == Road::kClear;
        time += engine().deltaTime();
        // On the road to an overlay: awake every frame until it is reached.
        if (time < kOverlayDelay) return;
        if (clear) {
            engine().loadScene("Clear", engine::LoadMode::Additive);
            stageStatus = kClearPlay;
        } else {
            engine().loadScene("Miss", engine::LoadMode::Additive);
            unitCount -= 1;
            engine().store().setInt(kUnitCountKey, unitCount);
            stageStatus = kMissPlay;
        }
        time = 0.0f;
    }
    // Away from the road to an overlay, nothing here changes until the
    // stage or its status is written (the music follows the stage played).
    sleepUntilMoved(stateWrites);
}

void DirectorScript::Button() { audioSources[kClickSource]->play(); }

void DirectorScript::mouseDown() {
    mouseDownPos = pointerInWorld();
    mouseUpFlag = false;
}

void DirectorScript::mouseDrag() {
    mouseDragPos = pointerInWorld();
    mouseDragFlag = true;
}

void DirectorScript::mouseUp() {
    mouseUpPos = pointerInWorld();
    mouseDragFlag = false;
    mouseUpFlag = true;
}

void DirectorScript::resetStatics() {
    language = PULLSHOT_LANGUAGE;
    testFlag = PULLSHOT_TEST_FLAG;
    mouseDownPos = mouseDragPos = mouseUpPos = {};
    mouseDragFlag = mouseUpFlag = false;
    stageStatus.clear();
    audioSources.clear();
    unitCount = kStartingLives;
    playStage = 0;
    clearStage = 0;
    bgm1On = bgm2On = bgm3On = bgm4On = bgm5On = false;
}

}  // namespace game
