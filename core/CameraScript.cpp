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
        gameObject().setPosition(cameraPos);
        shakeTime = 0.0f;
    }
    if (shakeTime > 0.0f) {
        shakeTime -= engine().deltaTime();
        const float x = engine().randomRange(minRangeX, maxRangeX);
        const float y = engine().randomRange(minRangeY, maxRangeY);
        gameObject().setPosition(engine::Vec3{x, y, cameraPos.z});
    }
}

}  // namespace game
