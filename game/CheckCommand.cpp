// pullshot check: proves every stage clearable by its reference shot; with
// --survey, maps each stage's shot space and how hard it is.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "game/Checker.h"
#include "game/Commands.h"
#include "game/Game.h"
#include "platform/math/Parse.h"
#include "platform/scene/SceneLibrary.h"

namespace game {

namespace {

const char* kUsage =
    "usage: pullshot check [STAGE...] [options]\n"
    "  Replays each stage's reference shot headless and reports whether it clears\n"
    "  (all of Stage1 to Stage60 when no stage is named).\n"
    "  --survey           also simulate a grid of shots and report how many clear\n"
    "  --directions N     launch directions of the grid (default 64)\n"
    "  --strengths N      pull lengths of the grid (default 16)\n"
    "  --times N          release times of the grid (default 4)\n"
    "  --jobs N           worker processes (default: the cores this process may use)\n"
    "  --out DIR          where the survey writes its table and pictures (default survey)\n"
    "  --scenes DIR       folder of the scene files\n";

int usageError(const std::string& msg) { return game::usageError("check", msg, kUsage); }

}  // namespace

int checkCommand(const Args& args) {
    std::vector<std::string> stages;
    bool doSurvey = false;
    SurveyGrid grid;
    int jobs = defaultWorkers();
    std::string outDir = "survey";
    SimulationOptions opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        auto count = [&](int& out, const char* what) {
            constexpr std::size_t kMaxDigits = 6;
            if (!optionValue(args, i, v) || !engine::parseCount(v, out, kMaxDigits))
                return usageError(std::string(what) + " needs a whole number");
            return 0;
        };
        if (a == "--survey") {
            doSurvey = true;
        } else if (a == "--directions") {
            if (int r = count(grid.directions, "--directions")) return r;
        } else if (a == "--strengths") {
            if (int r = count(grid.strengths, "--strengths")) return r;
        } else if (a == "--times") {
            if (int r = count(grid.times, "--times")) return r;
        } else if (a == "--jobs") {
            if (int r = count(jobs, "--jobs")) return r;
        } else if (a == "--out") {
            if (!optionValue(args, i, outDir)) return usageError("--out needs a folder");
        } else if (a == "--scenes") {
            if (!optionValue(args, i, v)) return usageError("--scenes needs a folder");
            opt.scenesDir = v;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return usageError("unknown option " + a);
        } else {
            stages.push_back(a);
        }
    }
    engine::SceneLibrary lib(registry(), opt.scenesDir);
    if (stages.empty())
        for (int n = 1; n <= kStageCount; ++n) stages.push_back(stageSceneName(n));
    for (const std::string& s : stages)
        if (!stageNumber(s) || !lib.hasScene(s)) return usageError("unknown stage \"" + s + "\"");
    if (doSurvey && grid.size() == 0) return usageError("the survey grid has no shots (directions, strengths and times must be at least 1)");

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
