// pullshot check: proves every stage clearable by its reference shot; with
// --survey, maps each stage's shot space and how hard it is.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "game/Checker.h"
#include "game/Cli.h"
#include "game/Commands.h"
#include "game/Game.h"
#include "platform/scene/SceneLibrary.h"

namespace game {

namespace {

// Grid and worker limits, checked before anything is allocated: a stage's
// picture is 6 pixels a shot (65536 shots: about 2.4 million pixels), and
// each worker is a process of its own.
constexpr int kMaxDirections = 4096;
constexpr int kMaxStrengths = 4096;
constexpr int kMaxTimes = 64;
constexpr long long kMaxGridShots = 65536;  // directions x strengths x times, per stage
constexpr int kMaxJobs = 256;

}  // namespace

int checkCommand(const Args& args) {
    std::vector<std::string> stages;
    bool doSurvey = false;
    SurveyGrid grid;
    int jobs = std::min(defaultWorkers(), kMaxJobs);
    std::string outDir = "survey";
    SimulationOptions opt;

    auto app = cli::makeApp("pullshot check",
                            "Replays each stage's reference shot headless and reports whether it clears (all of "
                            "Stage1 to Stage60 when no stage is named).");
    app->add_option("stages", stages, "stages to check")->type_name("STAGE...");
    app->add_flag("--survey", doSurvey, "also simulate a grid of shots and report how many clear");
    cli::addCount(*app, "--directions", grid.directions, 1, kMaxDirections, "launch directions of the grid");
    cli::addCount(*app, "--strengths", grid.strengths, 1, kMaxStrengths, "pull lengths of the grid");
    cli::addCount(*app, "--times", grid.times, 1, kMaxTimes, "release times of the grid");
    cli::addCount(*app, "--jobs", jobs, 1, kMaxJobs, "worker processes (default: the cores this process may use)");
    app->add_option("--out", outDir, "where the survey writes its table and pictures")->capture_default_str()->type_name("DIR");
    app->add_option("--scenes", opt.scenesDir, "folder of the scene files")->type_name("DIR");
    if (const int code = cli::parse(*app, args); code >= 0) return code;
    if (static_cast<long long>(grid.size()) > kMaxGridShots)
        return usageError("check", "the survey grid has " + std::to_string(grid.size()) + " shots a stage, at most " +
                                       std::to_string(kMaxGridShots) + " (directions x strengths x times)",
                          app->help().c_str());

    engine::SceneLibrary lib(registry(), opt.scenesDir);
    if (stages.empty())
        for (int n = 1; n <= kStageCount; ++n) stages.push_back(stageSceneName(n));
    for (const std::string& s : stages)
        if (!stageNumber(s) || !lib.hasScene(s)) return usageError("check", "unknown stage \"" + s + "\"", app->help().c_str());

    int failures = 0;
    for (const std::string& s : stages) {
        const ReferenceCheck c = checkReference(s, opt);
        if (!c.error.empty()) {
            std::cout << s << ": error: " << c.error << "\n";
            ++failures;
        } else {
            std::printf("%-8s %-7s at step %llu\n", s.c_str(), c.result.outcome.c_str(),
                        static_cast<unsigned long long>(c.result.decidedStep));
            if (!c.cleared()) ++failures;
        }
    }
    std::cout << (stages.size() - static_cast<std::size_t>(failures)) << " of " << stages.size()
              << " reference shots clear\n";
    if (failures) return 1;
    if (!doSurvey) return 0;

    std::vector<StageSurvey> result;
    const bool tty = isatty(STDERR_FILENO);
    std::size_t shown = static_cast<std::size_t>(-1);
    const std::string err = survey(stages, grid, jobs, opt, result, [&](std::size_t done, std::size_t total) {
        if (done == shown) return;
        shown = done;
        std::fprintf(stderr, tty ? "\rsurvey: %zu of %zu shots (%.0f%%)" : "survey: %zu of %zu shots (%.0f%%)\n", done,
                     total, total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0);
    });
    if (tty) std::fputc('\n', stderr);
    if (!err.empty()) {
        std::cerr << "pullshot check: " << err << "\n";
        return 1;
    }
    for (const StageSurvey& s : result) std::printf("%-8s clears %5.1f%% of shots\n", s.stage.c_str(), 100.0 * s.fraction);
    if (const std::string w = writeSurvey(outDir, result, grid); !w.empty()) {
        std::cerr << "pullshot check: " << w << "\n";
        return 1;
    }
    std::cout << "survey written to " << outDir << "/ (survey.csv, survey.json, one PNG per stage, clear_fraction.png)\n";
    return 0;
}

}  // namespace game
