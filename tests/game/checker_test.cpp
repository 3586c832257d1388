// The stage checker: it plays the same engine as the game, and refuses bad
// input with a clear error and a non-zero exit.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/DirectorScript.h"
#include "game/Checker.h"
#include "platform/scene/SceneLibrary.h"
#include "support/GameTest.h"
#include "support/CaseName.h"

namespace {

using D = game::DirectorScript;
using testing_support::GameTest;

class CheckerAndGame : public GameTest {};

// The game's road to a stage: the first scene, the menu, a tap on the stage's
// button; then the shot as a player's finger gives it, frame by frame at 60
// frames a second with the events' own times.
TEST_F(CheckerAndGame, AReferenceShotIsDecidedTheSameWayOnTheSameStepInTheCheckerAndInTheGamesLoop) {
    const std::string stage = "Stage9";  // gates that open and close: timing matters
    const game::ReferenceCheck checked = game::checkReference(stage);
    ASSERT_TRUE(checked.error.empty()) << checked.error;
    ASSERT_EQ(checked.result.outcome, "clear");

    memoryStore().setInt("clearStage", 60);
    makeEngine();
    ASSERT_TRUE(game::boot(engine()));
    const float dt = 1.0f / 60.0f;
    const engine::Vec2 button = object("StageButton9").position().xy();
    engine().pointerPress(button);
    frames(1, dt);
    engine().pointerRelease(button);
    for (int i = 0; i < 10 && !engine().isLoaded(stage); ++i) frames(1, dt);
    ASSERT_TRUE(engine().isLoaded(stage));
    EXPECT_EQ(D::playStage, 9);

    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    const engine::ShotDesc shot = *lib.scene(stage).shot;
    const double t0 = engine().fixedTime();  // stage time runs on the physics clock
    const std::uint64_t s0 = engine().stepCount();
    const engine::Vec2 press = object("Player").position().xy();
    const double pressAt = t0 + shot.releaseAt - game::kDragDuration;
    bool pressed = false, released = false;
    std::uint64_t decided = 0;
    std::string outcome;
    for (int f = 0; f < 60 * 20 && outcome.empty(); ++f) {
        const double frameEnd = engine().time() + dt;
        if (!pressed && frameEnd >= pressAt) {
            engine().pointerPress(press, pressAt);
            pressed = true;
        }
        if (pressed && !released && frameEnd >= t0 + shot.releaseAt) {
            engine().pointerMove(press + shot.drag, t0 + shot.releaseAt);
            engine().pointerRelease(press + shot.drag, t0 + shot.releaseAt);
            released = true;
        }
        engine().setStepObserver([&] {
            if (outcome.empty() && (D::stageStatus == game::kClear || D::stageStatus == game::kMiss)) {
                outcome = D::stageStatus;
                decided = engine().stepCount() - s0;
            }
        });
        frames(1, dt);
    }
    engine().setStepObserver({});
    EXPECT_EQ(outcome, checked.result.outcome);
    EXPECT_EQ(decided, checked.result.decidedStep);
}

TEST(CheckSurvey, RunsOneWorkerPerProcessorItMayUse) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int mine = CPU_COUNT(&all);
    EXPECT_EQ(game::defaultWorkers(), mine);
    // Held to one processor (as taskset -c 0 would), one worker.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(game::defaultWorkers(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST(CheckSurvey, WritesItsTablesAndPicturesAndSaysWhichRulesBreak) {
    const auto dir = std::filesystem::temp_directory_path() / ("pullshot-survey-" + std::to_string(::getpid()));
    const std::string cmd = std::string(PULLSHOT_BINARY) +
                            " check Stage1 Stage2 --survey --samples 200 --grid --directions 8 --strengths 2 --times 1 "
                            "--jobs 2 --out " + dir.string() + " > /dev/null 2>&1";
    // 0 when both stages keep the rules, 1 when one breaks them; never a usage error.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << status;
    for (const char* f : {"fairness.csv", "fairness.json", "Stage1.png", "Stage2.png", "clear_fraction.png",
                          "grid/survey.csv", "grid/Stage1.png", "grid/clear_fraction.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    std::filesystem::remove_all(dir);
}

}  // namespace
