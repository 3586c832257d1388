#pragma once
// The buttons of the result overlays, which carry the player on after a
// stage, and the ending scene's behaviour.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace engine {
class AudioSource;
class Engine;
}  // namespace engine

namespace game {

inline constexpr int kRefilledLives = 5;  // lives after a retry or a return to the menu with none left

// "Stage" followed by the number in decimal, without leading zeros.
std::string stageScene(int stage);

// What retry does after its click: with no life left, an interstitial is
// asked for and the lives are refilled in memory; the stage loads again.
void retryStage(engine::Engine& engine);
// What the menu button does after its click: with no life left the lives
// are refilled in memory (no interstitial); the menu loads.
void returnToMenu(engine::Engine& engine);

// Retry the stage being played.
class AgainScript final : public engine::Behaviour {
public:
    engine::Sprite Button2;   // look in the Japanese build
    engine::Sprite Button2E;  // look in the English build

    void start() override;
    void AgainButtonDown();
    void AgainButtonExit();
    void AgainButtonUp();

private:
    bool againButtonDown = false;
};

// Back to the stage select.
class ToMenu final : public engine::Behaviour {
public:
    engine::Sprite Button1;
    engine::Sprite Button1E;

    void start() override;
    void ToMenuButtonDown();
    void ToMenuButtonExit();
    void ToMenuButtonUp();

private:
    bool toMenuButtonDown = false;
};

// On to the next stage; after the last one, the ending.
class ToNext final : public engine::Behaviour {
public:
    engine::Sprite Button3;
    engine::Sprite Button3E;

    void start() override;
    void ToNextButtonDown();
    void ToNextButtonExit();
    void ToNextButtonUp();

private:
    bool toNextButtonDown = false;
};

// The ending scene: plays its music.
class EndingScript final : public engine::Behaviour {
public:
    std::vector<engine::AudioSource*> audioSources;

    void start() override;
};

}  // namespace game
