#include "core/CameraScript.h"

#include "platform/engine/Engine.h"

namespace game {

void CameraScript::start() {
    cameraPos = gameObject().position();
    minRangeX = cameraPos.x - kShakeRange;
    maxRangeX = cameraPos.x + kShakeRange;
    minRangeY = cameraPos.y - kShakeRange;
    maxRangeY = cameraPos.y + kShakeRange;
}

void CameraScript::update() {
    if (shakeTime <= 0.0f) {
        // At rest it is written only when it is not already there.
        const engine::Vec3 p = gameObject().position();
        if (p.x != cameraPos.x || p.y != cameraPos.y || p.z != cameraPos.z) gameObject().setPosition(cameraPos);
        shakeTime = 0.0f;
    }
    if (shakeTime > 0.0f) {
        shakeTime -= engine().deltaTime();
        const float x = engine().randomRange(minRangeX, maxRangeX);
        const float y = engine().randomRange(minRangeY, maxRangeY);
        gameObject().setPosition(engine::Vec3{x, y, cameraPos.z});
    } else {
        // At rest there is nothing to do until a shake is asked for or
        // something moves the camera.
        sleepUntilMoved(shakeWrites, gameObject());
    }
}

}  // namespace game
