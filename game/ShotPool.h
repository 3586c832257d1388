#pragma once
// Plays many shots on many stages in worker processes, each with its own
// engine (the game state is process-wide), and gathers one result a shot.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/Simulation.h"

namespace game {

// A stage as the checker plays it: its scene, and the stage number the game
// would have set for it (which picks its music and lives display).
struct StageRef {
    std::string scene;
    int number = 0;
};

// Shots [begin, end) of the shot list, all on one stage. With stopAtClear
// the batch ends at its first clearing shot and the rest are left unplayed.
struct ShotBatch {
    std::size_t stage = 0;  // index into the stage list
    std::size_t begin = 0;
    std::size_t end = 0;
    bool stopAtClear = false;
};

enum ShotResult : std::uint8_t { kShotMissed = 0, kShotCleared = 1, kShotUnplayed = 2 };

// Plays the batches with `workers` processes; out gets one ShotResult per
// shot. progress(done, total) counts shots and is called now and then.
// Returns "" or what went wrong.
std::string playBatches(const std::vector<StageRef>& stages, const std::vector<Shot>& shots,
                        const std::vector<ShotBatch>& batches, int workers, const SimulationOptions& options,
                        std::vector<std::uint8_t>& out,
                        const std::function<void(std::size_t, std::size_t)>& progress = {});

// The stage of a scene name "Stage<N>" (number 0 for any other scene).
StageRef stageRef(const std::string& scene);

}  // namespace game
