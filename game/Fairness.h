#pragma once
// How fair a stage is to a player's hand: the checker's hand model, the
// time windows of a stage that needs timing, a difficulty measure from
// random shots, and the rules the stages must keep.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ShotPool.h"
#include "game/Simulation.h"

namespace game {

// The hand: a finger misses by up to this much each way.
inline constexpr float kHandPull = 0.05f;         // world units, in each pull axis
inline constexpr float kHandTime = 1.0f / 60.0f;  // seconds: one frame
inline constexpr int kHandShots = 64;             // perturbed shots a tolerance is measured on
inline constexpr float kLaunchCap = 2.56f;        // pull length past which the launch speed is capped, world units

// Windows around a shot, scanned at its own release time.
inline constexpr float kDirectionStep = 0.25f;  // degrees
inline constexpr int kDirectionSteps = 60;      // each way: up to 15 degrees
inline constexpr float kPullStep = 0.02f;       // world units
inline constexpr int kPullSteps = 40;           // each way: up to 0.8 units

// The difficulty measure: shots drawn at random.
inline constexpr int kRandomShots = 20000;          // per stage
inline constexpr std::uint64_t kRandomSeed = 1307;  // the measure's default seed
inline constexpr float kRandomFirstRelease = 0.3f;  // seconds
inline constexpr float kRandomLastRelease = 6.0f;   // seconds

// Time windows: releases tried from kWindowFirst to kWindowSpan.
inline constexpr float kWindowFirst = 0.25f;    // seconds (the drag before it takes 0.2 s)
inline constexpr float kWindowSpan = 15.0f;     // seconds
inline constexpr float kWindowStep = 0.05f;     // seconds between releases tried
inline constexpr int kWindowPulls = 16;         // clearing pulls tried at each release

// The rules.
inline constexpr float kWindowOpenFrom = 2.0f;  // seconds: a player has aimed by then
inline constexpr float kWindowOpenBy = 8.0f;    // seconds: the first opening after kWindowOpenFrom
inline constexpr float kWindowMaxGap = 6.0f;    // seconds between openings, at most
inline constexpr int kDifficultyPeers = 5;      // stages before a stage that its fraction is set against
inline constexpr double kHardestStep = 0.4;     // a stage's fraction at least this times its peers' median
inline constexpr double kEasiestStep = 2.5;     // and, after kEasyStepFrom, at most this times
inline constexpr int kEasyStepFrom = 21;        // first stage the upper bound holds on
inline constexpr int kStraightFrom = 11;        // first stage the straight-shot rule counts
inline constexpr int kStraightRun = 3;          // of any this many stages in a row, at most one straight

// The tolerance a stage's reference shot needs, by its band of stages.
double requiredTolerance(int stageNumber);

// The hand's shots around a shot: kHandShots of them, spread evenly over
// the box (a Halton sequence, so no shot sits between lattice rows).
std::vector<Shot> handShots(const Shot& centre);

struct Windows {
    double direction = 0.0;  // degrees of direction round the shot that still clear
    double pull = 0.0;       // world units of pull length round the shot that still clear
};

struct Tolerance {
    int cleared = 0;  // of kHandShots
    double fraction() const { return static_cast<double>(cleared) / kHandShots; }
};

// What a stage's scene says without playing it.
struct StageLayout {
    std::optional<Shot> reference;
    engine::Vec2 player{};
    engine::Vec2 goal{};
    std::string moveCaption;  // a caption that teaches a move other than the straight shot, or ""
    std::string error;
};
StageLayout readLayout(const std::string& scene, const SimulationOptions& options);

// A straight shot at the goal: the pulls and releases tried.
std::vector<Shot> straightShots(const StageLayout& layout);

struct TimeWindows {
    std::vector<float> releases;        // the releases tried
    std::vector<std::uint8_t> open;     // 1 where some tried pull clears
    bool needsTiming = false;           // some release after kWindowOpenFrom clears nothing
    std::optional<double> firstOpening;  // seconds: the first clearing release from kWindowOpenFrom on
    double longestGap = 0.0;            // seconds between openings from there to kWindowSpan
};

struct RandomSample {
    std::uint64_t seed = kRandomSeed;
    std::vector<Shot> shots;
    std::vector<std::uint8_t> cleared;
    double fraction() const;
};
// The random shots: uniform over direction, pull length up to the cap and
// release time. Every stage gets the same shots of a seed: stages are set
// against each other on the same shots, and a stage measures the same
// wherever it stands in the order.
std::vector<Shot> randomShots(std::uint64_t seed, int count);

// Everything measured of one stage. The check fills the first part; the
// survey the rest.
struct StageFacts {
    StageRef stage;
    StageLayout layout;
    std::string error;
    bool referenceClears = false;
    Tolerance referenceTolerance;
    Windows referenceWindows;
    bool straightClears = false;
    std::optional<Shot> straightClear;  // the first straight shot that clears
    // The survey's.
    std::optional<RandomSample> sample;
    std::optional<Shot> best;  // the most forgiving clearing shot found
    Tolerance bestTolerance;
    Windows bestWindows;
    std::optional<TimeWindows> time;
};

struct MeasureOptions {
    bool survey = false;          // also the random shots, the best shot and the time windows
    int randomShots = kRandomShots;
    std::uint64_t seed = kRandomSeed;
    int workers = 1;
};

// Measures the stages. progress(what, done, total) now and then.
std::string measureStages(const std::vector<StageRef>& stages, const MeasureOptions& measure,
                          const SimulationOptions& options, std::vector<StageFacts>& out,
                          const std::function<void(const char*, std::size_t, std::size_t)>& progress = {});

// The rules by name, as check --rules takes them.
inline constexpr const char* kRules[] = {"reference", "tolerance", "timing", "difficulty", "straight-shot"};

struct RuleBreak {
    std::string stage;
    std::string rule;  // one of kRules
    std::string what;  // the figures
};

// The rules over the measured stages (those without the survey's figures
// are held to the check's rules only).
std::vector<RuleBreak> fairnessBreaks(const std::vector<StageFacts>& stages);

// Writes fairness.csv and fairness.json. Returns "" or what went wrong.
std::string writeFairness(const std::string& dir, const std::vector<StageFacts>& stages);

}  // namespace game
