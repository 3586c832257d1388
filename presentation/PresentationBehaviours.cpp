/*
 * Enters the presentation behaviours in the engine's registry under string names, with value
 * limits for the stage label's fields, and clears the ghost path's static state on request.
 */
#include "presentation/PresentationBehaviours.h"

#include <string>
#include <utility>

#include "menu/PressButton.h"
#include "platform/engine/Registry.h"
#include "presentation/Captions.h"
#include "presentation/GhostPath.h"
#include "presentation/LivesDisplay.h"
#include "presentation/ShareButtons.h"
#include "presentation/StageLabel.h"

namespace game {

namespace {
// K counts from 0, hence the + 1: five x places give UnitCount1 to UnitCount5. A sixth place would
// also need its own explicit instantiation in LivesDisplay.cpp, where update is defined.
template <int... K>
void registerLifeIcons(engine::Registry& r, std::integer_sequence<int, K...>) {
    (r.add<UnitCount<K + 1>>("UnitCount" + std::to_string(K + 1)), ...);
}
}  // namespace

void registerPresentationBehaviours(engine::Registry& r) {
    registerCaptions(r);
    addPressButton<ToTwitter, &ToTwitter::ButtonDown, &ToTwitter::ButtonExit, &ToTwitter::ButtonUp>(r, "ToTwitter");
    addPressButton<ToLine, &ToLine::ButtonDown, &ToLine::ButtonExit, &ToLine::ButtonUp>(r, "ToLine");
    registerLifeIcons(r, std::make_integer_sequence<int, static_cast<int>(kLifeIconX.size())>{});
    r.add<TopWScript>("TopWScript");
    r.add<GhostPathScript>("GhostPathScript");
    r.add<StageLabelScript>("StageLabelScript")
        .field("centre", &StageLabelScript::centre, engine::Limits{-100, 100})
        .field("height", &StageLabelScript::height, engine::Limits{0.01, 10})
        .field("order", &StageLabelScript::order, engine::Limits{-32768, 32767});
}

// The recorded path is static and outlives its behaviour object, so destroying the object would
// not clear it.
void resetPresentationStatics() { GhostPathScript::reset(); }

}  // namespace game
