#include "tools/soak/Soak.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "platform/audio/null/NullAudio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/PointerBinding.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/store/KeyValueStore.h"

namespace soak {

namespace {

using game::DirectorScript;

constexpr float kTransitionSeconds = 3.0f;  // a button's scene must be up by then
constexpr float kShotSeconds = 60.0f;       // a shot must be decided by then
constexpr float kReferenceShare = 0.4f;     // shots that are the stage's own clearing shot
constexpr float kMinShotPull = 0.3f;        // world units: well clear of a tap

double residentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool persistentRoot(const engine::GameObject* o) {
    while (o->parent()) o = o->parent();
    return o->persistent();
}

class Run {
public:
    Run(const Options& opt, Report& report)
        : opt_(opt), report_(report), rng_(opt.seed), stages_(opt.stages) {
        store_.setInt(game::kClearStageKey, game::kStageCount);  // every stage button open
        engine::EngineConfig cfg;
        cfg.seed = opt.seed;
        cfg.store = &store_;
        cfg.audio = &audio_;
        cfg.diagnostics = &diagnostics_;
        engine_ = std::make_unique<engine::Engine>(game::registry(), cfg);
    }

    void play() {
        if (stages_.empty()) {
            for (int n = 1; n <= game::kStageCount; ++n)
                if (engine_->scenes().hasScene(game::stageSceneName(n))) stages_.push_back(game::stageSceneName(n));
        }
        if (stages_.empty()) return fail("no stage scenes to play");
        std::string err;
        if (!game::boot(*engine_, &err)) return fail("boot: " + err);
        if (!entered("Menu")) return;

        // Warm-up: every stage once, so every cache has seen every stage.
        for (std::string s : stages_) {
            if (report_.shots >= opt_.shots) break;
            if ((!fromMenu(s) || !shotAndOverlay(s, /*toMenu=*/true)) && !recover()) return;
        }
        report_.rssWarmMb = residentMb();

        std::string stage;
        bool inMenu = true;
        while (report_.shots < opt_.shots && report_.failures.size() < 20) {
            if (inMenu) {
                stage = stages_[pick(stages_.size())];
                if (!fromMenu(stage)) {
                    if (!recover()) return;
                    continue;
                }
            }
            if (!shotAndOverlay(stage, false, &inMenu)) {
                if (!recover()) return;
                inMenu = true;
            }
            if (report_.shots % 250 == 0 && opt_.log) {
                std::ostringstream line;
                line << report_.shots << " shots, " << residentMb() << " MB resident";
                opt_.log(line.str());
            }
            report_.rssPeakMb = std::max(report_.rssPeakMb, residentMb());
        }
        report_.rssEndMb = residentMb();
        report_.rssPeakMb = std::max(report_.rssPeakMb, report_.rssEndMb);
        if (opt_.checkRss && report_.rssEndMb - report_.rssWarmMb > opt_.rssSlackMb) {
            std::ostringstream why;
            why << "memory grew from " << report_.rssWarmMb << " MB after the warm-up to " << report_.rssEndMb
                << " MB (allowed: " << opt_.rssSlackMb << " MB)";
            fail(why.str());
        }
    }

private:
    // After a failure, straight back to the menu (as its button would) to
    // go on with the run.
    bool recover() {
        DirectorScript::stageStatus = game::kMenu;
        DirectorScript::playStage = 0;
        std::string err;
        if (!engine_->loadSceneNow("Menu", engine::LoadMode::Replace, &err)) {
            fail("cannot go back to the menu: " + err);
            return false;
        }
        frame();
        drainDiagnostics();
        return true;
    }

    void fail(const std::string& why) {
        std::ostringstream line;
        line << "shot " << report_.shots << ": " << why;
        report_.failures.push_back(line.str());
        if (opt_.log) opt_.log("FAIL " + line.str());
    }

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    void frames(float seconds, float dt) {
        for (float t = 0; t < seconds; t += dt) engine_->frame(dt);
    }
    void frame() { engine_->frame(engine::kFixedStep); }

    // Runs frames until the scene is loaded; then one more so its starts
    // have run, and checks what is alive.
    bool entered(const std::string& scene) {
        for (float t = 0; t < kTransitionSeconds && !engine_->isLoaded(scene); t += engine::kFixedStep) frame();
        if (!engine_->isLoaded(scene)) {
            fail("\"" + scene + "\" did not load; status \"" + DirectorScript::stageStatus.get() + "\"" + drainDiagnostics());
            return false;
        }
        ++report_.sceneLoads;
        frame();
        if (const std::string d = drainDiagnostics(); !d.empty()) fail("while loading \"" + scene + "\"" + d);
        checkAlive(scene);
        return true;
    }

    // After a scene load: the objects of the scenes it replaced are all
    // gone, the persistent ones are as many as ever, and every Box2D body
    // belongs to a live rigid body or to a live collider that has a body of
    // its own. (Counts of a stage's own objects may differ from visit to
    // visit: behaviours that see the last shot's shared state remove their
    // objects at once, or set bodies moving, on some visits and not others.)
    void checkAlive(const std::string& scene) {
        int newest = 0;
        for (const engine::GameObject* o : engine_->objects()) newest = std::max(newest, o->sceneIndex());
        std::size_t stale = 0, persistent = 0, owners = 0;
        for (const engine::GameObject* o : engine_->objects()) {
            if (persistentRoot(o)) ++persistent;
            else if (o->sceneIndex() < newest) ++stale;
            for (const auto& c : o->components()) {
                if (dynamic_cast<const engine::RigidBody*>(c.get())) ++owners;
                else if (auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && !col->rigidBody()) ++owners;
            }
        }
        if (stale) fail(std::to_string(stale) + " objects of earlier scenes still alive in \"" + scene + "\"");
        if (persistent_ == 0) persistent_ = persistent;
        if (persistent != persistent_)
            fail(std::to_string(persistent) + " persistent objects in \"" + scene + "\"; at the start " +
                 std::to_string(persistent_));
        const std::size_t bodies = engine_->physics().bodyCount();
        if (bodies != owners)
            fail(std::to_string(bodies) + " Box2D bodies in \"" + scene + "\" for " + std::to_string(owners) +
                 " rigid bodies and colliders of their own");
        Counts& most = report_.atEntry[scene];
        most.objects = std::max(most.objects, engine_->objects().size());
        most.bodies = std::max(most.bodies, bodies);
        report_.persistentObjects = persistent_;
    }

    std::string drainDiagnostics() {
        std::string d = diagnostics_.str();
        diagnostics_.str({});
        return d.empty() ? d : ": " + d;
    }

    // The menu's stage button, by direct calls of its press and release
    // handlers (the list may be scrolled anywhere).
    bool fromMenu(const std::string& stage) {
        const auto n = game::stageNumber(stage);
        engine::GameObject* button = n ? engine_->find("StageButton" + std::to_string(*n)) : nullptr;
        engine::PointerBinding* binding = button ? button->getComponent<engine::PointerBinding>() : nullptr;
        engine::Behaviour* target = nullptr;
        if (binding)
            for (const auto& c : button->components())
                if (c->type().behaviour && c->type().name == binding->behaviour) target = static_cast<engine::Behaviour*>(c.get());
        if (!target) {
            fail("the menu has no button for " + stage);
            return false;
        }
        // As delayed calls, so they run inside the frame like pointer handlers.
        engine_->invoke(*target, binding->press, 0.0f);
        engine_->invoke(*target, binding->release, 0.0f);
        return entered(stage) && standingBy(stage);
    }

    bool standingBy(const std::string& stage) {
        if (DirectorScript::stageStatus != game::kStandBy) {
            fail("\"" + stage + "\" started with status \"" + DirectorScript::stageStatus.get() + "\"");
            return false;
        }
        return true;
    }

    // Presses and releases an overlay button with the pointer.
    bool press(const std::string& name) {
        engine::GameObject* b = engine_->find(name);
        if (!b) {
            fail("no button \"" + name + "\" on the overlay");
            return false;
        }
        // Timed, as the front end sends them: each reaches the handlers just
        // before the next physics step.
        const engine::Vec2 at = b->position().xy();
        engine_->pointerPress(at, engine_->time());
        frame();
        engine_->pointerRelease(at, engine_->time());
        frame();
        return true;
    }

    bool stageExists(int n) const {
        for (const auto& s : stages_)
            if (s == game::stageSceneName(n)) return true;
        return false;
    }

    // A random shot; then a button of the overlay that comes up. *inMenu
    // tells where it led.
    bool shotAndOverlay(std::string& stage, bool toMenu, bool* inMenu = nullptr) {
        // Random shots mostly miss; the stage's own shot now and then leads
        // on through the clear, the next stages and the ending.
        game::Shot shot;
        const engine::SceneDesc& desc = engine_->scenes().scene(stage);
        if (desc.shot && desc.shot->drag.length() >= kMinShotPull && uniform(0, 1) < kReferenceShare) {
            shot.drag = desc.shot->drag;
            shot.releaseAt = desc.shot->releaseAt;
        } else {
            const float angle = uniform(0.0f, 6.2831853f), pull = uniform(kMinShotPull, 2.6f);
            shot.drag = {pull * std::cos(angle), pull * std::sin(angle)};
            shot.releaseAt = uniform(0.3f, 1.5f);
        }
        game::SimulationOptions so;
        const float rates[] = {30.0f, 50.0f, 60.0f};
        so.frameRate = rates[pick(3)];
        so.maxSeconds = kShotSeconds;
        const game::SimulationResult r = game::playShot(*engine_, shot, so);
        ++report_.shots;
        audio_.clear();
        report_.simulatedSeconds += static_cast<double>(r.steps) * engine::kFixedStep;
        const std::string& status = DirectorScript::stageStatus;
        // The overlay that came up decides: a body that has come to rest may
        // still be pushed into the goal before the miss overlay is due.
        const bool cleared = status == game::kClearPlay && engine_->isLoaded("Clear");
        const bool missed = status == game::kMissPlay && engine_->isLoaded("Miss");
        if (cleared && r.outcome == game::kMiss) ++report_.missThenClear;
        if (!cleared && !missed) {
            char drag[64];
            std::snprintf(drag, sizeof drag, "%.3f,%.3f at %.3f s", shot.drag.x, shot.drag.y, shot.releaseAt);
            fail("on " + stage + " the shot " + drag + " ended \"" + r.outcome + "\" with status \"" + status +
                 "\"" + drainDiagnostics());
            return false;
        }
        if (cleared) ++report_.clears;
        else ++report_.misses;

        const int n = game::stageNumber(stage).value_or(0);
        const bool canNext = cleared && (stageExists(n + 1) || n == game::kStageCount);
        std::string button = "ToMenu";
        if (!toMenu) {
            if (cleared && canNext && uniform(0, 1) < 0.6f) button = "ToNext";
            else if (missed && uniform(0, 1) < 0.7f) button = "Again";
        }
        if (!press(button)) return false;
        if (button == "ToMenu") {
            ++report_.menu;
            if (inMenu) *inMenu = true;
            return entered("Menu");
        }
        if (button == "Again") ++report_.retry;
        else ++report_.next;
        if (inMenu) *inMenu = false;
        if (button == "ToNext") stage = game::stageSceneName(n + 1);
        if (n + 1 > game::kStageCount && button == "ToNext") {
            // The ending: back to the menu from there.
            ++report_.ending;
            if (!entered(stage) || !press("ToMenu")) return false;
            if (inMenu) *inMenu = true;
            return entered("Menu");
        }
        return entered(stage) && standingBy(stage);
    }

    const Options& opt_;
    Report& report_;
    std::mt19937_64 rng_;
    std::vector<std::string> stages_;
    engine::MemoryStore store_;
    engine::NullAudio audio_;  // its record of every sound is cleared after each shot
    std::ostringstream diagnostics_;
    std::unique_ptr<engine::Engine> engine_;
    std::size_t persistent_ = 0;
};

}  // namespace

Report run(const Options& options) {
    Report report;
    const auto t0 = std::chrono::steady_clock::now();
    game::resetStatics();
    {
        Run r(options, report);
        r.play();
    }
    game::resetStatics();
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return report;
}

std::string format(const Report& r) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "shots: " << r.shots << " (" << r.clears << " clear, " << r.misses << " miss; " << r.missThenClear
      << " came to rest and were then pushed into the goal)\n"
      << "overlay buttons: " << r.next << " next, " << r.retry << " retry, " << r.menu << " menu, " << r.ending
      << " ending\n"
      << "scene loads checked: " << r.sceneLoads << "\n"
      << "simulated: " << r.simulatedSeconds << " s in " << r.wallSeconds << " s of wall time\n"
      << "resident memory: " << r.rssWarmMb << " MB after the warm-up, " << r.rssEndMb << " MB at the end, peak "
      << r.rssPeakMb << " MB\n"
      << "persistent objects: " << r.persistentObjects << "\n"
      << "most objects/Box2D bodies at a scene's start:";
    for (const auto& [scene, c] : r.atEntry) o << " " << scene << " " << c.objects << "/" << c.bodies;
    o << "\n";
    if (r.ok()) {
        o << "result: ok\n";
    } else {
        o << "result: " << r.failures.size() << " failures\n";
        for (const auto& f : r.failures) o << "  " << f << "\n";
    }
    return o.str();
}

}  // namespace soak
