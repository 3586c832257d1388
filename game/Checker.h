#pragma once
// The stage checker: replays each stage's reference shot, and surveys a
// grid of shots (directions x strengths x release times) to measure how
// hard each stage is.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Simulation.h"

namespace game {

struct ReferenceCheck {
    std::string stage;
    std::string error;  // the stage cannot be checked: bad file, no shot
    SimulationResult result;
    bool cleared() const { return error.empty() && result.outcome == "clear"; }
};

// Replays the stage's own reference shot in a fresh engine.
ReferenceCheck checkReference(const std::string& stage, const SimulationOptions& options = {});

struct SurveyGrid {
    int directions = 64;   // launch directions around the circle
    int strengths = 16;    // pull lengths from minPull to maxPull
    int times = 4;         // release times from firstTime, timeStep apart
    float minPull = 0.3f;  // world units
    float maxPull = 2.6f;  // world units: a little past the speed cap
    float firstTime = 0.5f;  // seconds after the stage starts
    float timeStep = 0.75f;  // seconds

    std::size_t size() const {
        return static_cast<std::size_t>(directions) * static_cast<std::size_t>(strengths) *
               static_cast<std::size_t>(times);
    }
    // The shot of cell (d, s, t): the player flies in direction d.
    Shot shot(int d, int s, int t) const;
    std::size_t index(int d, int s, int t) const {
        return (static_cast<std::size_t>(t) * strengths + s) * directions + d;
    }
};

struct StageSurvey {
    std::string stage;
    std::vector<std::uint8_t> cleared;  // by SurveyGrid::index
    double fraction = 0.0;
    std::optional<Shot> easiest;  // the clearing shot with the most clearing neighbours
    std::optional<Shot> hardest;  // the clearing shot with the fewest
};

// The survey's default worker count: the processors this process may run
// on (its CPU affinity, as taskset or a container's CPU set leaves it).
int defaultWorkers();

// Surveys the stages over the grid with `workers` processes (each its own
// engine, as the game state is process-wide). progress(done, total) is
// called now and then. Returns "" or what went wrong.
std::string survey(const std::vector<std::string>& stages, const SurveyGrid& grid, int workers,
                   const SimulationOptions& options, std::vector<StageSurvey>& out,
                   const std::function<void(std::size_t, std::size_t)>& progress = {});

// Fills fraction, easiest and hardest from cleared.
void summarise(StageSurvey& s, const SurveyGrid& grid);

// Writes survey.csv, survey.json, one PNG per stage (direction across,
// strength up, one panel per release time, cleared shots coloured) and
// clear_fraction.png. Returns "" or what went wrong.
std::string writeSurvey(const std::string& dir, const std::vector<StageSurvey>& surveys, const SurveyGrid& grid);

}  // namespace game
