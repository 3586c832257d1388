// pullshot check: proves every stage clearable by its reference shot and
// fair to a player's hand; with --survey, measures how hard each stage is
// from random shots and when its clearing releases open.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <set>
#include <string>

#include "game/Checker.h"
#include "game/Cli.h"
#include "game/Commands.h"
#include "game/Fairness.h"
#include "game/FairnessPictures.h"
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
// The limits on the three counts don't bound their product: 4096 x 4096 x 64 would be over a
// thousand million shots. This one is tested against the product after parsing.
constexpr long long kMaxGridShots = 65536;  // directions x strengths x times, per stage
constexpr int kMaxJobs = 256;
// Random shots a stage (each kept with its outcome for the shot map).
constexpr int kMaxSamples = 1000000;

// Builds one report line from several calls, with the line end printed last. The parts for random
// shots, the best shot and timing appear just when the facts hold them, so a run that did not
// measure them prints a shorter line.
void printFacts(const StageFacts& f) {
    std::printf("%-8s %-5s hand %2d/%d (%5.1f%%) direction %5.2f deg pull %4.2f  straight %-5s", f.stage.scene.c_str(),
                f.referenceClears ? "clear" : "miss", f.referenceTolerance.cleared, kHandShots,
                100.0 * f.referenceTolerance.fraction(), f.referenceWindows.direction, f.referenceWindows.pull,
                f.straightClears ? "clear" : "miss");
    if (f.sample) std::printf("  random %6.3f%%", 100.0 * f.sample->fraction());
    if (f.best) std::printf("  best %5.1f%%", 100.0 * f.bestTolerance.fraction());
    if (f.time) {
        // The order of the cases matters: a stage that needs no timing is settled first, then one
        // with a known first opening, and what is left had none. longestGap is read on the
        // strength of firstOpening alone, so the two must be set together.
        if (!f.time->needsTiming) std::printf("  timing: any time");
        else if (f.time->firstOpening) std::printf("  timing: opens %.2f s, gaps up to %.2f s", *f.time->firstOpening, f.time->longestGap);
        else std::printf("  timing: never opens after %.0f s", kWindowOpenFrom);
    }
    std::printf("\n");
}

}  // namespace

// Runs in stages: parse, refuse bad input, measure, print the facts, judge the rules, then write
// the survey's files. Help and refused options return parse's own code. After that, 1 means a
// measuring or writing failure, a stage with an error, or an enforced rule broken.
int checkCommand(const Args& args) {
    std::vector<std::string> stages;
    bool doSurvey = false, doGrid = false;
    SurveyGrid grid;
    MeasureOptions measure;
    // Capped so that the default is itself a value --jobs accepts: 384 cores give 256 workers. It
    // is set before the option is added, because addCount copies the current value into the help
    // as the default.
    measure.workers = std::min(defaultWorkers(), kMaxJobs);
    std::string outDir = "survey";
    SimulationOptions opt;
    std::vector<std::string> rules(std::begin(kRules), std::end(kRules));

    auto app = cli::makeApp("pullshot check",
                            "Replays each stage's reference shot headless, and a player's hand round it (the pull "
                            "off by up to 0.05 units each way, the release by a frame), and checks the stages' "
                            "fairness rules (all of Stage1 to Stage60 when no stage is named). Exits 1 naming each "
                            "stage and rule broken.");
    app->add_option("stages", stages, "stages to check")->type_name("STAGE...");
    app->add_flag("--survey", doSurvey,
                  "also play random shots, find each stage's most forgiving shot and its time windows, check the "
                  "rules on them and write fairness.csv, fairness.json and the pictures");
    cli::addCount(*app, "--samples", measure.randomShots, 1, kMaxSamples, "random shots per stage");
    cli::addCount(*app, "--seed", measure.seed, std::numeric_limits<std::int64_t>::max(), "seed of the random shots");
    // The list starts out holding the whole of kRules, and rules given here take its place. The
    // text is split at commas before the check, so "tolerance,timing" is tested as two names. The
    // default shown in the help is written out by hand and has to be kept in step with kRules.
    app->add_option("--rules", rules, "the rules that fail the check (the others are reported only)")
        ->delimiter(',')
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kRules), std::end(kRules))))
        ->type_name("RULE,...")
        ->default_str("reference,tolerance,timing,difficulty,straight-shot");
    app->add_flag("--grid", doGrid, "with --survey, also play the grid of directions x strengths x release times");
    cli::addCount(*app, "--directions", grid.directions, 1, kMaxDirections, "launch directions of the grid");
    cli::addCount(*app, "--strengths", grid.strengths, 1, kMaxStrengths, "pull lengths of the grid");
    cli::addCount(*app, "--times", grid.times, 1, kMaxTimes, "release times of the grid");
    cli::addCount(*app, "--jobs", measure.workers, 1, kMaxJobs, "worker processes (default: the cores this process may use)");
    app->add_option("--out", outDir, "where the survey writes its tables and pictures")->capture_default_str()->type_name("DIR");
    app->add_option("--scenes", opt.scenesDir, "folder of the scene files")->type_name("DIR");
    // A negative code means go on; 0 (help was shown) and 2 (bad options) end the command here.
    if (const int code = cli::parse(*app, args); code >= 0) return code;
    // Applies with or without --grid. With one release time, 4096 directions x 16 strengths is
    // exactly 65536 and passes, while 17 strengths is refused.
    if (static_cast<long long>(grid.size()) > kMaxGridShots)
        return usageError("check", "the survey grid has " + std::to_string(grid.size()) + " shots a stage, at most " +
                                       std::to_string(kMaxGridShots) + " (directions x strengths x times)",
                          app->help().c_str());
    const std::set<std::string> enforced(rules.begin(), rules.end());

    engine::SceneLibrary lib(registry(), opt.scenesDir);
    if (stages.empty())
        for (int n = 1; n <= kStageCount; ++n) stages.push_back(stageSceneName(n));
    // Names are checked before a shot is played, so a mistyped last name doesn't cost a long run.
    // The names filled in above go through the same test, so a scenes folder that lacks one of
    // them stops the command too.
    for (const std::string& s : stages)
        if (!stageNumber(s) || !lib.hasScene(s)) return usageError("check", "unknown stage \"" + s + "\"", app->help().c_str());
    measure.survey = doSurvey;

    const auto started = std::chrono::steady_clock::now();
    const bool tty = isatty(STDERR_FILENO);
    std::string shownWhat;
    // A count that no real progress call gives, standing for nothing shown yet.
    std::size_t shown = static_cast<std::size_t>(-1);
    // Silent without --survey, and a repeat of the same count in the same phase prints nothing. On
    // a terminal the line is rewritten in place with a carriage return; elsewhere each update is a
    // line of its own, which keeps logs readable. A total of 0 shows as 100%, avoiding a division
    // by zero.
    auto progress = [&](const char* what, std::size_t done, std::size_t total) {
        if (!doSurvey || (done == shown && shownWhat == what)) return;
        // Ends the previous phase's line, so its last count stays visible instead of being
        // overwritten.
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
    // The progress line was left open; closing it first keeps an error message or the report off
    // that line.
    if (tty && doSurvey) std::fputc('\n', stderr);
    if (!err.empty()) {
        std::cerr << "pullshot check: " << err << "\n";
        return 1;
    }
    int errors = 0;
    for (const StageFacts& f : facts) {
        // An error here belongs to one stage: it is counted and the others are still reported. An
        // error from measureStages as a whole has already ended the command above.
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
        // Adds 1 for an enforced rule and 0 otherwise. With "--rules tolerance", a broken timing
        // rule is still printed and counted among the breaks, but does not change the exit code.
        failing += counts;
        std::cout << b.stage << (counts ? ": breaks the " : ": (not enforced) breaks the ") << b.rule << " rule: " << b.what
                  << "\n";
    }
    // Taken before the files are written and before the grid is played, so the time covers
    // measuring and judging.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu stages checked in %.1f s with %d jobs: %d errors, %zu rules broken (%zu enforced)\n", facts.size(),
                seconds, measure.workers, errors, breaks.size(), failing);
    if (doSurvey) {
        // The facts and broken rules are already printed by now, so a failed write loses the files
        // but not the report. It returns 1 even when the stages passed.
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
        // Reached just inside the survey branch, so --grid without --survey plays nothing more. No
        // progress function is passed, so this part runs without a count.
        if (doGrid) {
            std::vector<StageSurvey> result;
            if (const std::string e = survey(stages, grid, measure.workers, opt, result); !e.empty()) {
                std::cerr << "pullshot check: " << e << "\n";
                return 1;
            }
            // Has a folder of its own because both writers make a clear_fraction.png, and the
            // second would replace the first.
            if (const std::string w = writeSurvey(outDir + "/grid", result, grid); !w.empty()) {
                std::cerr << "pullshot check: " << w << "\n";
                return 1;
            }
            std::cout << "grid survey written to " << outDir << "/grid/\n";
        }
    }
    // Rules that are broken but not enforced leave the result at 0.
    return errors || failing ? 1 : 0;
}

}  // namespace game
