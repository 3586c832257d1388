/*
 * Ties the play core's classes to the names scenes look them up by, with the fields and static
 * methods reachable by name, and puts their shared statics back so that another game can start in
 * the same process.
 */
#include "core/CoreBehaviours.h"

#include "core/AimScripts.h"
#include "core/BootScript.h"
#include "core/CameraScript.h"
#include "core/DirectorScript.h"
#include "core/GoalScripts.h"
#include "core/PlayerScript.h"
#include "platform/engine/Registry.h"

namespace game {

void registerCoreBehaviours(engine::Registry& r) {
    r.add<DirectorScript>("DirectorScript")
        .staticMethod("mouseDown", &DirectorScript::mouseDown)
        .staticMethod("mouseDrag", &DirectorScript::mouseDrag)
        .staticMethod("mouseUp", &DirectorScript::mouseUp)
        .staticMethod("Button", &DirectorScript::Button);
    r.add<PlayerScript>("PlayerScript");
    r.add<TruePlayerScript>("TruePlayerScript");
    r.add<TrueGoalScript>("TrueGoalScript")
        .field("particle", &TrueGoalScript::particle)
        .field("Goal2", &TrueGoalScript::Goal2);
    r.add<CameraScript>("CameraScript");
    r.add<BootScript>("BootScript");
    r.add<Arrow1Script>("Arrow1Script");
    r.add<Arrow2Script>("Arrow2Script");
    r.add<PlayerShadowScript>("PlayerShadowScript");
}

void resetCoreStatics() {
    DirectorScript::resetStatics();
    PlayerScript::resetStatics();
    // Besides its write count this is the camera's one static; its position and ranges belong to
    // each object and are set in start().
    CameraScript::shakeTime = 0.0f;
}

}  // namespace game
