#pragma once
// The clear: the player's goal sensor entering the goal zone.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {
class AudioSource;
}

namespace game {

inline constexpr float kClearShakeTime = 0.2f;  // seconds the camera shakes at the clear

// On the goal sensor, a child of the player tagged "TruePlayer".
class TruePlayerScript final : public engine::Behaviour {
public:
    void fixedUpdate() override;
    void onTriggerEnter(engine::GameObject& other) override;
};

// On the goal zone, tagged "TrueGoal".
class TrueGoalScript final : public engine::Behaviour {
public:
    engine::Prefab particle;             // effect spawned at the clear
    engine::GameObject* goal = nullptr;  // "Goal": its sprite changes at the clear
    engine::Sprite Goal2;                // the goal's look after the clear
    engine::GameObject* goalMark = nullptr;  // "GoalMark", removed at the clear
    engine::GameObject* comeOn = nullptr;    // "ComeOn", removed at the clear
    std::vector<engine::AudioSource*> audioSources;  // 0 and 1: the goal sounds

    void start() override;
    void onTriggerEnter(engine::GameObject& other) override;
};

}  // namespace game
