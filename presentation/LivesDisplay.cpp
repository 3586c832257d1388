#include "presentation/LivesDisplay.h"

#include "core/DirectorScript.h"
#include "menu/StageButtons.h"
#include "platform/engine/Engine.h"

namespace game {

bool stageBeingPlayed() { return DirectorScript::playStage >= 1 && DirectorScript::playStage <= kLastStage; }

template <int K>
void UnitCount<K>::update() {
    const bool shown = DirectorScript::unitCount >= K && stageBeingPlayed();
    gameObject().setPosition(engine::Vec2{kLifeIconX[K - 1], shown ? kTopRowY : kParkedRowY});
}

template class UnitCount<1>;
template class UnitCount<2>;
template class UnitCount<3>;
template class UnitCount<4>;
template class UnitCount<5>;

// No check for a bar that already exists: every bar becomes persistent.
void TopWScript::start() { engine().makePersistent(gameObject()); }

void TopWScript::update() {
    gameObject().setPosition(engine::Vec3{0.0f, stageBeingPlayed() ? kTopRowY : kParkedRowY, kTopBarZ});
}

}  // namespace game
