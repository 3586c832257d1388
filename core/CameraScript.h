#pragma once
// Holds the stage camera still, except while a shake is asked for: then it
// puts the camera at a random point near its start every frame.
#include "platform/engine/Component.h"
#include "platform/engine/Watched.h"
#include "platform/math/Vec.h"

namespace game {

inline constexpr float kShakeRange = 0.1f;  // world units either side, each axis

class CameraScript final : public engine::Behaviour {
public:
    inline static engine::WriteCount shakeWrites;
    inline static engine::Watched<float> shakeTime{shakeWrites, 0.0f};  // seconds of shake left; 0 or less: none

    float minRangeX = 0.0f, maxRangeX = 0.0f;
    float minRangeY = 0.0f, maxRangeY = 0.0f;
    engine::Vec3 cameraPos{};  // where the camera started

    void start() override;
    void update() override;
};

}  // namespace game
