// pullshot play: the game in a window. It starts at the first scene, which
// leads on to the menu, and plays with the mouse or a touch screen.
#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "game/Commands.h"

#if PULLSHOT_HAVE_FRONTEND
#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "menu/PauseOverlay.h"
#include "menu/OverlayButtons.h"
#include "menu/Progress.h"
#include "menu/StageButtons.h"
#include "platform/ads/LocalAdNetwork.h"
#include "game/ScriptOptions.h"
#include "platform/app/sdl/FrameLoop.h"
#include "platform/input/sdl/ScriptedPointer.h"
#include "platform/app/sdl/Session.h"
#endif

#ifdef __EMSCRIPTEN__
#include <nlohmann/json.hpp>

// The page's side (tools/web/library.js).
extern "C" void pullshot_web_status(const char* json);
extern "C" void pullshot_web_sync_save(void);
#endif

namespace game {

#if PULLSHOT_HAVE_FRONTEND

namespace {

using Clock = std::chrono::steady_clock;
#ifdef __GLIBC__
constexpr int kMmapThreshold = 64 * 1024;  // bytes: larger blocks are mapped on their own
#endif
constexpr long long kMaxFrames = 100'000'000;  // frames before leaving: over two weeks at 60 a second
// As early as this program can see: before main, after the loader.
const Clock::time_point kProgramStart = Clock::now();

#ifndef __EMSCRIPTEN__
// The resident set's high-water mark, in KiB.
long peakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
#endif

double millisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(Clock::now() - kProgramStart).count();
}

// What the frame loop's hooks share.
struct Play {
    std::unique_ptr<engine::sdl::Session> session;
    engine::sdl::ScriptedPointer script;
    long long frames = -1;
    bool timings = false;
    bool firstFrameShown = false;
    // --outcomes: the status seen after the last step, and the steps before
    // the stage being played.
    std::string status;
    std::uint64_t lastStep = 0, stageStart = 0;
    // With timings: how long each frame since the menu was first shown took.
    Clock::time_point frameStart{};
    struct Worst {
        double ms = 0.0;
        std::uint64_t frame = 0;
        std::string scene;
    };
    std::vector<Worst> worst;  // the longest few, longest first
    std::uint64_t timedFrames = 0, overBudget = 0;
};

constexpr double kFrameBudgetMs = 8.0;  // a frame's work, of the 16.7 ms a display at 60 Hz gives
constexpr std::size_t kWorstKept = 5;

// After each physics step: the launch and the outcome of a shot as they
// happen, counted from its stage's start.
void reportOutcomes(Play& p, const engine::Engine& e) {
    const std::string& s = DirectorScript::stageStatus;
    if (s != p.status) {
        if (s == kStandBy) p.stageStart = p.lastStep;
        const char* what = s == kPlay ? "launch" : s == kClear ? "clear" : s == kMiss ? "miss" : nullptr;
        if (what) {
            std::printf("%s: %s step %llu\n", what, stageSceneName(DirectorScript::playStage).c_str(),
                        static_cast<unsigned long long>(e.stepCount() - p.stageStart));
            std::fflush(stdout);
        }
        p.status = s;
    }
    p.lastStep = e.stepCount();
}

#ifdef __EMSCRIPTEN__
// A page is not left from its menu: back there does nothing.
constexpr bool kBackLeaves = false;

// The page's status, for its tests and anyone looking into it.
void publishStatus(engine::Engine& e) {
    const nlohmann::json status{
        {"frames", e.frameCount()},
        {"time", e.time()},
        {"scenes", e.loadedScenes()},
        {"status", DirectorScript::stageStatus.get()},
        {"playStage", DirectorScript::playStage.get()},
        {"clearStage", DirectorScript::clearStage},
        {"unitCount", DirectorScript::unitCount.get()},
        {"stars", starsEarned(e.store())},
        {"star", DirectorScript::playStage >= 1 && DirectorScript::playStage <= kLastStage
                     ? hasStar(e.store(), DirectorScript::playStage)
                     : false},
    };
    pullshot_web_status(status.dump().c_str());
}
#else
constexpr bool kBackLeaves = true;  // back on the menu closes the game
#endif

}  // namespace

int playCommand(const Args& args) {
    engine::sdl::SessionOptions opt;
    opt.builtScenes = PULLSHOT_SCENES_DIR;
    opt.builtAssets = PULLSHOT_ASSETS_DIR;
    engine::sdl::ScriptedPointer script;
    std::string scene;
    long long frames = -1;
    bool timings = false, outcomes = false;
    auto app = cli::makeApp("pullshot play", "Plays the game in a window, from the first scene on to the menu.");
    cli::addSize(*app, "--size", opt.size, "window size in points (default: as tall as fits the display)")->default_str("");
    app->add_flag("--software", opt.software, "draw with SDL's software renderer");
    app->add_flag_callback("--no-vsync", [&opt] { opt.vsync = false; }, "do not wait for the display when presenting");
    app->add_flag_callback("--mute", [&opt] { opt.sound = false; }, "no sound output");
    app->add_option("--scene", scene, "go on from the menu to this scene (Stage1 ... Stage61)")
        ->type_name("NAME")
        ->check(CLI::Validator([](std::string& v) { return v.empty() ? "expected a scene name" : ""; }, "", ""));
    addScriptOptions(*app, script, "counted from the first one shown");
    cli::addCount(*app, "--frames", frames, 1, kMaxFrames, "leave after N frames")->default_str("");
    app->add_flag("--timings", timings,
                  "print the time to the first drawn frame of the menu and, on leaving, the peak memory and the "
                  "longest frames since the menu was first shown (events, engine, drawing and presenting, "
                  "without the wait for the display)");
    app->add_flag("--outcomes", outcomes, "print each shot's launch and outcome, in physics steps after its stage started");
    if (const int code = cli::parse(*app, args); code >= 0) return code;

#ifdef __GLIBC__
    // Images are read into large buffers that live only until their
    // texture is made: mapped apart from the heap, they go back to the
    // system when freed instead of holding the heap at its highest.
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
#endif
    resetStatics();
    std::string err;
#ifdef __EMSCRIPTEN__
    // The page's save folder lives in IndexedDB: each write is copied there.
    opt.afterSave = [] { pullshot_web_sync_save(); };
#endif
    opt.language = DirectorScript::language == "japanese" ? "ja" : "en";
    // All the loop's hooks use: on the web the loop outlives this call.
    auto play = std::make_shared<Play>();
    play->script = std::move(script);
    play->frames = frames;
    play->timings = timings;
    // The first scene leads on to the menu while the window opens.
    play->session = engine::sdl::Session::open(registry(), opt, std::cerr, &err, [&](engine::Engine& e, std::string* error) {
        if (!boot(e, error)) return false;
        if (scene.empty()) return true;
        if (const auto stage = stageNumber(scene)) DirectorScript::playStage = *stage;
        return e.loadSceneNow(scene, engine::LoadMode::Replace, error);
    });
    if (!play->session) {
        std::cerr << "pullshot play: " << err << "\n";
        return 1;
    }
    engine::sdl::Session& session = *play->session;
    engine::Engine& e = session.engine();

    Play* p = play.get();
    if (outcomes)
        e.setStepObserver([p, &e, outer = e.stepObserver()] {
            if (outer) outer();
            reportOutcomes(*p, e);
        });
    engine::sdl::LoopHooks hooks;
    hooks.back = [p, &e] {
        if (engine::LocalAdNetwork* ads = p->session->ads(); ads && ads->interstitialShowing()) {
            ads->close();
            return false;
        }
        return backPressed(e, kBackLeaves);
    };
    hooks.settingsShown = [&e] { return e.isLoaded("Menu"); };
    // A scripted run plays on, watched or not, and ends.
    hooks.pauseWhenAway = p->script.empty() && p->frames < 0;
    hooks.beforeFrame = [p, &e](std::uint64_t frame) {
        p->frameStart = Clock::now();
        if (engine::LocalAdNetwork* ads = p->session->ads()) ads->poll();
        p->script.feed(e, frame);
    };
    hooks.afterPresent = [p, &e](std::uint64_t frame) {
        if (p->timings && p->firstFrameShown) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - p->frameStart).count();
            ++p->timedFrames;
            if (ms > kFrameBudgetMs) ++p->overBudget;
            const std::string scene = e.loadedScenes().empty() ? "" : e.loadedScenes().back();
            p->worst.push_back({ms, frame, scene});
            std::sort(p->worst.begin(), p->worst.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
            if (p->worst.size() > kWorstKept) p->worst.pop_back();
        }
        if (p->timings && !p->firstFrameShown && e.isLoaded("Menu")) {
            std::printf("first frame: %.1f ms after the program started\n", millisecondsSinceStart());
            std::fflush(stdout);
        }
#ifdef __EMSCRIPTEN__
        publishStatus(e);
#endif
        if (!p->firstFrameShown) p->session->startSound();
        p->firstFrameShown = true;
        return p->frames < 0 || static_cast<long long>(frame) + 1 < p->frames;
    };
    engine::sdl::runLoop(e, session.screen(), session.view(), &session.audio(), hooks, play);
#ifndef __EMSCRIPTEN__
    if (timings) {
        std::printf("peak memory: %.1f MiB\n", static_cast<double>(peakMemoryKiB()) / 1024.0);
        std::printf("frames since the menu: %llu, over %.0f ms: %llu; longest:", static_cast<unsigned long long>(p->timedFrames),
                    kFrameBudgetMs, static_cast<unsigned long long>(p->overBudget));
        for (const auto& w : p->worst)
            std::printf(" %.1f ms (frame %llu, %s)", w.ms, static_cast<unsigned long long>(w.frame), w.scene.c_str());
        std::printf("\n");
    }
#endif
    return 0;
}

#else

int playCommand(const Args&) {
    std::cerr << "pullshot play: this build has no windowed front end (SDL2 was not found)\n";
    return 1;
}

#endif

}  // namespace game
