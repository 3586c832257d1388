#pragma once
// Plays one shot on a stage, headless and deterministic: the same engine,
// scenes and behaviours as the game, driven by a scripted pointer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/math/Vec.h"

namespace game {

struct Shot {
    engine::Vec2 drag{};     // finger movement from press to release, world units; the player flies the other way
    float releaseAt = 0.5f;  // seconds after the stage starts
};

inline constexpr float kDragDuration = 0.2f;  // seconds from the press to the release
inline constexpr int kDragMoves = 5;          // drag events along the way

// The scene files the headless commands read by default: the folder in
// $PULLSHOT_SCENES_DIR if set, else the one installed with this program
// (<prefix>/share/pullshot/scenes for a program in <prefix>/bin, as a
// package puts it), else the source tree's.
std::filesystem::path programScenesDir();

struct SimulationOptions {
    float frameRate = 50.0f;    // frames per second of the scripted run
    float maxSeconds = 30.0f;   // give up when nothing is decided by then
    std::uint64_t seed = 1;
    bool stopAtDecision = false;  // end at "clear"/"miss" instead of waiting for the overlay
    std::filesystem::path scenesDir = programScenesDir();
    std::vector<std::filesystem::path> extraScenesDirs;  // searched after scenesDir (test fixtures)
    std::optional<int> stageNumber;  // the stage to play a scene as; default: the number in its name
    std::function<void(const engine::Engine&)> afterStep;  // called after every physics step of the shot
    // Runs each frame of the shot; null: engine.frame(dt). Benchmarks time
    // the frames through it.
    std::function<void(engine::Engine&, float dt)> runFrame;
    // false: the steps are not watched for the clear or the miss, so the
    // frames run as the game runs them, with no observer of ours between
    // the steps (the step benchmarks time them so). The outcome is then
    // read off the status the shot ends on, and decidedStep stays 0;
    // stopAtDecision needs the watch.
    bool watchSteps = true;
};

struct SimulationResult {
    std::string outcome;         // "clear", "miss", "timeout" or "error"
    std::string error;           // why, for "error"
    std::uint64_t decidedStep = 0;  // physics steps after the stage started when clear/miss was set
    double decidedTime = 0.0;    // the same in seconds
    std::uint64_t steps = 0;     // physics steps run in the stage in all
    std::string stageStatus;     // at the end
    int clearStage = 0;
    int unitCount = 0;
};

// The k-th shot of a series around a stage's reference shot: the reference
// itself for k = 0, then shots near it (which clear often, so goals,
// overlays and the next stage are played too) taking turns with shots
// anywhere, drawn from random.
Shot variedShot(const Shot& reference, std::uint64_t k, engine::Random& random);

// Stage number of a scene name "Stage<N>", or nullopt.
std::optional<int> stageNumber(const std::string& sceneName);

// Drives one shot on a live engine that already shows the stage: press on
// the player, drag, release, then runs until the overlay is up.
SimulationResult playShot(engine::Engine& engine, const Shot& shot, const SimulationOptions& options);

// A fresh engine: the first scene, the stage, the shot.
SimulationResult simulate(const std::string& stage, const Shot& shot, const SimulationOptions& options = {});

// The result as the simulate command prints it.
std::string formatResult(const SimulationResult& r);

}  // namespace game
