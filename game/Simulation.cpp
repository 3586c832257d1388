/*
 * Plays one shot on one stage and reports how it ended and at which physics step. simulate makes a
 * fresh engine, boots it, loads the stage and hands over to playShot, which also accepts an engine
 * the caller has loaded. playShot queues timed pointer events, runs frames and reads the verdict
 * from DirectorScript's static fields. Those are shared by the whole process, so they are reset
 * before a new engine and two runs must not overlap in one process.
 */
#include "game/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "core/DirectorScript.h"
#include "game/Game.h"

namespace game {

// Tries the environment variable, then the installed folder, then the path built in. A program at
// /opt/x/bin/pullshot looks in /opt/x/share/pullshot/scenes. The variable's folder is taken
// without checking that it exists.
std::filesystem::path programScenesDir() {
    if (const char* env = std::getenv("PULLSHOT_SCENES_DIR"); env && *env) return env;
    std::error_code ec;
    // The overload with an error code does not throw when the link cannot be read; the built-in
    // path is used then.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "pullshot" / "scenes";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return PULLSHOT_SCENES_DIR;
}

std::optional<int> stageNumber(const std::string& name) {
    // Accepts one to three digits after "Stage", which keeps n at 999 or below and makes name[5]
    // valid further down.
    if (name.rfind("Stage", 0) != 0 || name.size() == 5 || name.size() > 8) return std::nullopt;
    int n = 0;
    for (std::size_t i = 5; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    // Refuses leading zeros, so "Stage7" is a stage but "Stage07" is not, and a number has just
    // one name.
    if (name[5] == '0') return std::nullopt;
    return n;
}

// k = 0 returns the reference and draws nothing from random. Odd k stays near the reference, and
// other even k ignores it. The same k with random in the same state gives the same shot.
Shot variedShot(const Shot& reference, std::uint64_t k, engine::Random& random) {
    Shot shot = reference;
    if (k > 0 && k % 2 == 1) {
        const float turn = random.range(-0.2f, 0.2f), stretch = random.range(0.85f, 1.15f);
        const float c = std::cos(turn) * stretch, s = std::sin(turn) * stretch;
        // Turns the drag by up to 0.2 radians and scales it. With no turn and a stretch of 1.1,
        // (0, -2) becomes (0, -2.2).
        shot.drag = {c * reference.drag.x - s * reference.drag.y, s * reference.drag.x + c * reference.drag.y};
        // A reference at 0.3 s shifted by -0.1 would be released at 0.2 s, and is raised to 0.25
        // s.
        shot.releaseAt = std::max(0.25f, reference.releaseAt + random.range(-0.15f, 0.15f));
    } else if (k > 0) {
        // A direction from the full circle and a length from 0.05 to 3 units.
        const float angle = random.range(0.0f, 6.2831853f), length = random.range(0.05f, 3.0f);
        shot = {{length * std::cos(angle), length * std::sin(angle)}, random.range(0.25f, 1.5f)};
    }
    return shot;
}

// The stage must be loaded already. Shot times count from the stage's start, so t0 is added for
// the engine's clock and s0 is taken off its step count.
SimulationResult playShot(engine::Engine& e, const Shot& shot, const SimulationOptions& opt) {
    SimulationResult r;
    const float dt = 1.0f / opt.frameRate;
    // The stage runs on the physics clock: its time starts at the last step
    // before it, wherever in a frame it was loaded.
    const double t0 = e.fixedTime();
    const std::uint64_t s0 = e.stepCount();
    engine::Vec2 press{};
    if (engine::GameObject* p = e.findWithTag("Player")) press = p->position().xy();
    const double pressAt = std::max(0.0, static_cast<double>(shot.releaseAt) - kDragDuration);
    bool pressed = false, released = false;
    int moves = 0;
    // The clear and the miss are decided inside physics steps: watch each
    // step, so the step found does not depend on how many a frame holds.
    // The status can only have changed if the stage state was written.
    const std::function<void()> outer = e.stepObserver();
    // One less than the current count, so the first watched step reads the status even if nothing
    // has been written since.
    std::uint64_t seenWrites = DirectorScript::stateWrites.value - 1;
    const auto watch = [&] {
        if (DirectorScript::stateWrites.value != seenWrites && r.outcome.empty()) {
            seenWrites = DirectorScript::stateWrites.value;
            const std::string& s = DirectorScript::stageStatus;
            if (s == kClear || s == kMiss) {
                r.outcome = s;
                r.decidedStep = e.stepCount() - s0;
                r.decidedTime = static_cast<double>(r.decidedStep) * engine::kFixedStep;
            }
        }
    };
    // Most runs have no other observer and no per-step callback: then the
    // watch alone. Unwatched with no callback, the observer there was stays.
    if (opt.watchSteps && !outer && !opt.afterStep) {
        // The observer refers to locals of this function, so it must be taken off before
        // returning; putting outer back after the loop does that.
        e.setStepObserver(watch);
    } else if (opt.watchSteps || opt.afterStep) {
        e.setStepObserver([&, watch] {
            if (outer) outer();
            if (opt.watchSteps) watch();
            if (opt.afterStep) opt.afterStep(e);
        });
    }
    // The cast drops any fraction and the extra frame makes up for it: 12 s at 60 frames per
    // second allows 721.
    const auto maxFrames = static_cast<std::uint64_t>(opt.maxSeconds * opt.frameRate) + 1;
    for (std::uint64_t f = 0; f < maxFrames; ++f) {
        // Events queued now carry the time they happen at and are handled
        // at that moment of the coming frame.
        const double t = e.time() - t0 + dt;
        // Here t is when the coming frame ends, counted from the stage's start. With frames of
        // 1/60 s, a press due at 0.1 s is queued before the sixth frame. The small margin keeps
        // rounding from delaying it by a frame.
        if (!pressed && t >= pressAt - 1e-6) {
            e.pointerPress(press, t0 + pressAt);
            pressed = true;
        }
        if (pressed && !released) {
            // A release at 0 s puts the press at 0 too; the floor avoids dividing by zero.
            const double span = std::max(1e-6, static_cast<double>(shot.releaseAt) - pressAt);
            // The number of moves that should have happened by the end of this frame. The loop
            // catches up when a long frame covers several, and gives each its own time.
            const int due = static_cast<int>(std::min<double>(kDragMoves, (t - pressAt) / span * kDragMoves));
            while (moves < due && moves < kDragMoves) {
                ++moves;
                e.pointerMove(press + shot.drag * (static_cast<float>(moves) / kDragMoves),
                              t0 + pressAt + span * moves / kDragMoves);
            }
        }
        // The pointer is moved to the exact end point before the release, which covers a last move
        // that rounding down left out above.
        if (pressed && !released && t >= shot.releaseAt - 1e-6) {
            e.pointerMove(press + shot.drag, t0 + shot.releaseAt);
            e.pointerRelease(press + shot.drag, t0 + shot.releaseAt);
            released = true;
        }
        // A caller's runFrame replaces the engine's own call, so it has to advance the engine
        // itself.
        if (opt.runFrame) opt.runFrame(e, dt);
        else e.frame(dt);
        const std::string& s = DirectorScript::stageStatus;
        // Stops as soon as the watch has a verdict. Without stopAtDecision the stage plays on
        // until its status reaches kClearPlay or kMissPlay, or the frames run out.
        if (opt.stopAtDecision && !r.outcome.empty()) break;
        if (s == kClearPlay || s == kMissPlay) break;
    }
    e.setStepObserver(outer);
    // Without the watch, the verdict comes from the final status alone, and decidedStep and
    // decidedTime keep their starting values.
    if (!opt.watchSteps) {
        const std::string& s = DirectorScript::stageStatus;
        if (s == kClearPlay) r.outcome = kClear;
        else if (s == kMissPlay) r.outcome = kMiss;
    }
    if (r.outcome.empty()) r.outcome = "timeout";
    r.steps = e.stepCount() - s0;
    r.stageStatus = DirectorScript::stageStatus;
    r.clearStage = DirectorScript::clearStage;
    r.unitCount = DirectorScript::unitCount;
    return r;
}

SimulationResult simulate(const std::string& stage, const Shot& shot, const SimulationOptions& opt) {
    resetStatics();
    engine::EngineConfig cfg;
    cfg.scenesDir = opt.scenesDir;
    cfg.extraSceneDirs = opt.extraScenesDirs;
    cfg.seed = opt.seed;
    engine::Engine e(registry(), cfg);
    SimulationResult r;
    std::string err;
    if (!boot(e, &err)) {
        r.outcome = "error";
        r.error = err;
        return r;
    }
    // Set between boot and the stage load, so the stage starts with its number. A number in the
    // options wins over the one in the name, and other scenes get 0.
    DirectorScript::playStage = opt.stageNumber ? *opt.stageNumber : stageNumber(stage).value_or(0);
    if (!e.loadSceneNow(stage, engine::LoadMode::Replace, &err)) {
        r.outcome = "error";
        r.error = err;
        return r;
    }
    return playShot(e, shot, opt);
}

std::string formatResult(const SimulationResult& r) {
    std::ostringstream o;
    o << "outcome: " << r.outcome << "\n";
    // A run that failed to start has no counts to show, so only the reason follows.
    if (r.outcome == "error") {
        o << "error: " << r.error << "\n";
        return o.str();
    }
    // A timeout has no deciding step, so this line is left out for it.
    if (r.outcome == "clear" || r.outcome == "miss") {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", r.decidedTime);
        o << "decided: " << buf << " s after the stage started (step " << r.decidedStep << ")\n";
    }
    o << "steps: " << r.steps << "\n"
      << "stageStatus: " << r.stageStatus << "\n"
      << "clearStage: " << r.clearStage << "\n"
      << "unitCount: " << r.unitCount << "\n";
    return o.str();
}

}  // namespace game
