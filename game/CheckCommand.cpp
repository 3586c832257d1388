// pullshot check: proves every stage clearable by its reference shot and
// fair to a player's hand; with --survey, measures how hard each stage is
// from random shots and when its clearing releases open.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "game/Checker.h"
#include "game/Commands.h"
#include "game/Fairness.h"
#include "game/FairnessPictures.h"
#include "game/Game.h"
#include "platform/math/Parse.h"
#include "platform/scene/SceneLibrary.h"

namespace game {

namespace {

const char* kUsage =
    "usage: pullshot check [STAGE...] [options]\n"
    "  Replays each stage's reference shot headless, and a player's hand round it\n"
    "  (the pull off by up to 0.05 units each way, the release by a frame), and\n"
    "  checks the stages' fairness rules (all of Stage1 to Stage60 when no stage\n"
    "  is named). Exits 1 naming each stage and rule broken.\n"
    "  --survey           also play random shots, find each stage's most forgiving\n"
    "                     shot and its time windows, check the rules on them and\n"
    "                     write fairness.csv, fairness.json and the pictures\n"
    "  --samples N        random shots per stage (default 20000)\n"
    "  --seed N           seed of the random shots (default 1307)\n"
    "  --rules LIST       the rules that fail the check, by comma (default: all of\n"
    "                     reference,tolerance,timing,difficulty,straight-shot);\n"
    "                     the others are reported only\n"
    "  --grid             with --survey, also play the old grid of shots\n"
    "  --directions N     launch directions of the grid (default 64)\n"
    "  --strengths N      pull lengths of the grid (default 16)\n"
    "  --times N          release times of the grid (default 4)\n"
    "  --jobs N           worker processes (default: the machine's cores)\n"
    "  --out DIR          where the survey writes its tables and pictures (default survey)\n"
    "  --scenes DIR       folder of the scene files\n";

int usageError(const std::string& msg) { return game::usageError("check", msg, kUsage); }

void printFacts(const StageFacts& f) {
    std::printf("%-8s %-5s hand %2d/%d (%5.1f%%) direction %5.2f deg pull %4.2f  straight %-5s", f.stage.scene.c_str(),
                f.referenceClears ? "clear" : "miss", f.referenceTolerance.cleared, kHandShots,
                100.0 * f.referenceTolerance.fraction(), f.referenceWindows.direction, f.referenceWindows.pull,
                f.straightClears ? "clear" : "miss");
    if (f.sample) std::printf("  random %6.3f%%", 100.0 * f.sample->fraction());
    if (f.best) std::printf("  best %5.1f%%", 100.0 * f.bestTolerance.fraction());
    if (f.time) {
        if (!f.time->needsTiming) std::printf("  timing: any time");
        else if (f.time->firstOpening) std::printf("  timing: opens %.2f s, gaps up to %.2f s", *f.time->firstOpening, f.time->longestGap);
        else std::printf("  timing: never opens after %.0f s", kWindowOpenFrom);
    }
    std::printf("\n");
}

}  // namespace

int checkCommand(const Args& args) {
    std::vector<std::string> stages;
    bool doSurvey = false, doGrid = false;
    SurveyGrid grid;
    MeasureOptions measure;
    measure.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string outDir = "survey";
    SimulationOptions opt;
    std::set<std::string> enforced(std::begin(kRules), std::end(kRules));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        auto count = [&](auto& out, const char* what) {
            constexpr std::size_t kMaxDigits = 6;
            if (!optionValue(args, i, v) || !engine::parseCount(v, out, kMaxDigits))
                return usageError(std::string(what) + " needs a whole number");
            return 0;
        };
        if (a == "--survey") {
            doSurvey = true;
        } else if (a == "--rules") {
            if (!optionValue(args, i, v)) return usageError("--rules needs a list of rules");
            enforced.clear();
            for (std::size_t at = 0; at <= v.size();) {
                const std::size_t comma = std::min(v.find(',', at), v.size());
                const std::string rule = v.substr(at, comma - at);
                if (std::find(std::begin(kRules), std::end(kRules), rule) == std::end(kRules))
                    return usageError("unknown rule \"" + rule + "\" in --rules");
                enforced.insert(rule);
                at = comma + 1;
            }
        } else if (a == "--grid") {
            doGrid = true;
        } else if (a == "--samples") {
            if (int r = count(measure.randomShots, "--samples")) return r;
        } else if (a == "--seed") {
            if (!optionValue(args, i, v) || !engine::parseCount(v, measure.seed))
                return usageError("--seed needs a whole number");
        } else if (a == "--directions") {
            if (int r = count(grid.directions, "--directions")) return r;
        } else if (a == "--strengths") {
            if (int r = count(grid.strengths, "--strengths")) return r;
        } else if (a == "--times") {
            if (int r = count(grid.times, "--times")) return r;
        } else if (a == "--jobs") {
            if (int r = count(measure.workers, "--jobs")) return r;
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
    if (doSurvey && doGrid && grid.size() == 0)
        return usageError("the survey grid has no shots (directions, strengths and times must be at least 1)");
    if (doSurvey && measure.randomShots < 1) return usageError("--samples must be at least 1");
    measure.survey = doSurvey;
    measure.workers = std::max(1, measure.workers);

    const auto started = std::chrono::steady_clock::now();
    const bool tty = isatty(STDERR_FILENO);
    std::string shownWhat;
    std::size_t shown = static_cast<std::size_t>(-1);
    auto progress = [&](const char* what, std::size_t done, std::size_t total) {
        if (!doSurvey || (done == shown && shownWhat == what)) return;
        if (tty && shownWhat != what && !shownWhat.empty()) std::fputc('\n', stderr);
        shown = done;
        shownWhat = what;
        std::fprintf(stderr, tty ? "\rcheck: %s: %zu of %zu shots (%.0f%%)" : "check: %s: %zu of %zu shots (%.0f%%)\n", what,
                     done, total, total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0);
    };
    std::vector<StageRef> refs;
    for (const std::string& s : stages) refs.push_back(stageRef(s));
    std::vector<StageFacts> facts;
    const std::string err = measureStages(refs, measure, opt, facts, progress);
    if (tty && doSurvey) std::fputc('\n', stderr);
    if (!err.empty()) {
        std::cerr << "pullshot check: " << err << "\n";
        return 1;
    }
    int errors = 0;
    for (const StageFacts& f : facts) {
        if (!f.error.empty()) {
            std::cout << f.stage.scene << ": error: " << f.error << "\n";
            ++errors;
        } else {
            printFacts(f);
        }
    }
    const std::vector<RuleBreak> breaks = fairnessBreaks(facts);
    std::size_t failing = 0;
    for (const RuleBreak& b : breaks) {
        const bool counts = enforced.count(b.rule) > 0;
        failing += counts;
        std::cout << b.stage << (counts ? ": breaks the " : ": (not enforced) breaks the ") << b.rule << " rule: " << b.what
                  << "\n";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu stages checked in %.1f s with %d jobs: %d errors, %zu rules broken (%zu enforced)\n", facts.size(),
                seconds, measure.workers, errors, breaks.size(), failing);
    if (doSurvey) {
        if (const std::string w = writeFairness(outDir, facts); !w.empty()) {
            std::cerr << "pullshot check: " << w << "\n";
            return 1;
        }
        if (const std::string w = writeFairnessPictures(outDir, facts); !w.empty()) {
            std::cerr << "pullshot check: " << w << "\n";
            return 1;
        }
        std::cout << "survey written to " << outDir
                  << "/ (fairness.csv, fairness.json, clear_fraction.png, one shot map a stage)\n";
        if (doGrid) {
            std::vector<StageSurvey> result;
            if (const std::string e = survey(stages, grid, measure.workers, opt, result); !e.empty()) {
                std::cerr << "pullshot check: " << e << "\n";
                return 1;
            }
            if (const std::string w = writeSurvey(outDir + "/grid", result, grid); !w.empty()) {
                std::cerr << "pullshot check: " << w << "\n";
                return 1;
            }
            std::cout << "grid survey written to " << outDir << "/grid/\n";
        }
    }
    return errors || failing ? 1 : 0;
}

}  // namespace game
