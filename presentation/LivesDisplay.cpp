/*
 * Each update chooses the shown or the parked height from the stage and lives in DirectorScript,
 * passes it to placeAt, then calls rest to sleep until those or the object's transform are
 * written.
 */
#include "presentation/LivesDisplay.h"

#include "core/DirectorScript.h"
#include "menu/StageButtons.h"
#include "platform/engine/Engine.h"

namespace game {

bool stageBeingPlayed() { return DirectorScript::playStage >= 1 && DirectorScript::playStage <= kLastStage; }

void RowPlaced::placeAt(engine::Vec3 world) {
    engine::GameObject& o = gameObject();
    // placed_ forces the first write, as target_ and stamp_ hold nothing real before it.
    if (placed_ && o.transformStamp() == stamp_ && world.x == target_.x && world.y == target_.y &&
        world.z == target_.z)
        return;
    o.setPosition(world);
    placed_ = true;
    target_ = world;
    // Read after setPosition, so the object's own move does not count as a change next time.
    stamp_ = o.transformStamp();
}

void RowPlaced::rest() { sleepUntilMoved(DirectorScript::livesStageWrites, gameObject()); }

template <int K>
void UnitCount<K>::update() {
    const bool shown = DirectorScript::unitCount >= K && stageBeingPlayed();
    // With 2 lives left on a stage, icon 3 goes to x -1.9, y 7.5.
    placeAt(engine::Vec2{kLifeIconX[K - 1], shown ? kTopRowY : kParkedRowY});
    rest();
}

template class UnitCount<1>;
template class UnitCount<2>;
template class UnitCount<3>;
template class UnitCount<4>;
template class UnitCount<5>;

// No check for a bar that already exists: every bar becomes persistent.
void TopWScript::start() { engine().makePersistent(gameObject()); }

void TopWScript::update() {
    placeAt(engine::Vec3{0.0f, stageBeingPlayed() ? kTopRowY : kParkedRowY, kTopBarZ});
    rest();
}

}  // namespace game
