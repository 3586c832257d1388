/*
 * Gives the engine's registry the behaviour classes that stage objects use, each under a name.
 * Scripts outside the tables are added one by one with a literal name. Those of a family take
 * theirs from kMember, so the table entry that sets a class's numbers also sets its name.
 */
#include "stage/StageBehaviours.h"

#include "platform/engine/Registry.h"
#include "stage/BodyScripts.h"
#include "stage/EnemyScripts.h"
#include "stage/Movers.h"
#include "stage/Rotators.h"

namespace game {

namespace {
// Members of a family, each under the name in its table.
template <class... T>
void addMembers(engine::Registry& r) {
    (r.add<T>(T::kMember.name), ...);
}
}  // namespace

void registerStageBehaviours(engine::Registry& r) {
    addPulseMethods(r.add<EnemyScript>("EnemyScript"));
    r.add<EnemyShadowScript>("EnemyShadowScript");
    addMembers<EnemyMoveDScript, EnemyMoveLScript, EnemyMoveRScript, EnemyMoveUScript>(r);

    // What add returns goes straight to addPulseMethods, as for EnemyScript.
    addPulseMethods(r.add<PanelScript>("PanelScript"));
    r.add<PenguinScript>("PenguinScript");
    r.add<CatScript>("CatScript");

    addMembers<MoveDuScript, MoveUdScript, MoveLrScript, MoveRlScript, MoveLdruScript, MoveRuldScript, MoveLurdScript,
               MoveRdluScript, MoveLddruuScript, MoveLrFixScript, MoveRlFixScript>(r);
    // RotateLStopScript is StopAndGoRotator<0>, so it is added under kStopAndGoRotators[0].name.
    addMembers<RotateLScript, RotateLSlowScript, RotateRScript, RotateRSlowScript, RotateLStopScript,
               RotateRStopScript>(r);
}

// The stage objects keep no shared state.
void resetStageStatics() {}

}  // namespace game
