#pragma once
// The composition root: the registry of every component type the scenes
// may name, and the helpers that start a game on an engine.
#include <string>

#include "platform/engine/Engine.h"

namespace game {

// The engine's components and all of the game's behaviours.
const engine::Registry& registry();
// Every static field of the game back to its initial value.
void resetStatics();

// The first scene of the build: it creates the director and the other
// persistent objects and leads on to the menu.
inline constexpr const char* kFirstScene = "Boot";
inline constexpr int kStageCount = 60;
// "Stage" followed by the number, without leading zeros.
std::string stageSceneName(int stage);

// Loads the first scene and runs frames until it has led on to the menu.
// Returns false (with the reason in error) if a scene failed to load.
bool boot(engine::Engine& engine, std::string* error = nullptr);
// As the stage select does: sets the stage number and loads the stage.
bool enterStage(engine::Engine& engine, int stage, std::string* error = nullptr);

}  // namespace game
