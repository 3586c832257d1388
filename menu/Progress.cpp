#include "menu/Progress.h"

#include "core/DirectorScript.h"
#include "menu/StageButtons.h"
#include "platform/engine/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace game {

using D = DirectorScript;

std::string starKey(int stage) { return "star" + std::to_string(stage); }

bool hasStar(const engine::KeyValueStore& store, int stage) { return store.getInt(starKey(stage)) > 0; }

int starsEarned(const engine::KeyValueStore& store) {
    int n = 0;
    for (int s = 1; s <= kLastStage; ++s) n += hasStar(store, s) ? 1 : 0;
    return n;
}

void ProgressScript::update() {
    // All this follows the stage played and its status: no update until one
    // of them is written (reset moves the count too).
    sleepUntilMoved(D::stateWrites);
    const int stage = D::playStage;
    if (stage != tryStage) {
        // Another stage, or the menu: a new try. An armed hint stays armed
        // only for the stage it was asked on.
        tryStage = stage;
        missedThisTry = hintThisTry = false;
        missesInRow = 0;
        hintArmed = false;
    }
    const std::string& status = D::stageStatus;
    if (status == seenStatus) return;
    seenStatus = {};
    if (status == kMiss) {
        seenStatus = kMiss;
        missedThisTry = true;
        ++missesInRow;
    } else if (status == kClear) {
        seenStatus = kClear;
        missesInRow = 0;
        starEarned = stage >= 1 && stage <= kLastStage && !missedThisTry && !hintThisTry;
    } else if (status == kClearPlay) {
        seenStatus = kClearPlay;
        // Stored with the card, not in the frame of the clear, which
        // already stores the progress: one write to the device a frame.
        if (starEarned && !hasStar(engine().store(), stage)) engine().store().setInt(starKey(stage), 1);
    } else if (status == kStandBy) {
        seenStatus = kStandBy;
        starEarned = false;
    }
}

void ProgressScript::reset() {
    tryStage = 0;
    missedThisTry = hintThisTry = starEarned = hintArmed = false;
    missesInRow = 0;
    seenStatus = {};
    D::stateWrites.note();  // a sleeping script looks again
}

}  // namespace game
