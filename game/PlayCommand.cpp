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
#include "menu/OverlayButtons.h"
#include "menu/Progress.h"
#include "menu/StageButtons.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/math/Parse.h"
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
// As early as this program can see: before main, after the loader.
const Clock::time_point kProgramStart = Clock::now();

const char* kUsage =
    "usage: pullshot [play] [options]\n"
    "  Plays the game in a window, from the first scene on to the menu.\n"
    "  --size WxH         window size in points (default: as tall as fits the display)\n"
    "  --software         draw with SDL's software renderer\n"
    "  --no-vsync         do not wait for the display when presenting\n"
    "  --mute             no sound output\n"
    "  --scene NAME       go on from the menu to this scene (Stage1 ... Stage61)\n"
    "  --press X,Y@F      scripted pointer: press at a world position before frame F;\n"
    "  --drag X,Y@F       likewise a drag, and\n"
    "  --release X,Y@F    a release (frames counted from the first one shown)\n"
    "  --frames N         leave after N frames\n"
    "  --timings          print the time to the first drawn frame of the menu and,\n"
    "                     on leaving, the peak memory and the longest frames since\n"
    "                     the menu was first shown (events, engine, drawing and\n"
    "                     presenting, without the wait for the display)\n";

int usageError(const std::string& msg) { return game::usageError("play", msg, kUsage); }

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
    long frames = -1;
    bool timings = false;
    bool firstFrameShown = false;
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

#ifdef __EMSCRIPTEN__
// A page is not left from its menu: back there does nothing.
constexpr bool kBackLeaves = false;

// The page's status, for its tests and anyone looking into it.
void publishStatus(engine::Engine& e) {
    const nlohmann::json status{
        {"frames", e.frameCount()},
        {"time", e.time()},
        {"scenes", e.loadedScenes()},
        {"status", DirectorScript::stageStatus},
        {"playStage", DirectorScript::playStage},
        {"clearStage", DirectorScript::clearStage},
        {"unitCount", DirectorScript::unitCount},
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
    long frames = -1;
    bool timings = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--size") {
            if (!optionValue(args, i, v) || !engine::parseSize(v, opt.size)) return usageError("--size: expected WxH, e.g. 450x800");
        } else if (a == "--software") {
            opt.software = true;
        } else if (a == "--no-vsync") {
            opt.vsync = false;
        } else if (a == "--mute") {
            opt.sound = false;
        } else if (a == "--scene") {
            if (!optionValue(args, i, scene) || scene.empty()) return usageError("--scene: expected a scene name");
        } else if (a == "--press" || a == "--drag" || a == "--release") {
            if (!optionValue(args, i, v)) return usageError(a + ": expected X,Y@FRAME");
            if (const std::string err = script.add(a.substr(2), v); !err.empty()) return usageError(a + ": expected " + err);
        } else if (a == "--frames") {
            if (!optionValue(args, i, v)) return usageError("--frames: expected a number");
            if (!engine::parseCount(v, frames) || frames <= 0) return usageError("--frames: expected a positive number");
        } else if (a == "--timings") {
            timings = true;
        } else {
            return usageError("unknown option " + a);
        }
    }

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
    engine::sdl::LoopHooks hooks;
    hooks.back = [p, &e] {
        if (engine::LocalAdNetwork* ads = p->session->ads(); ads && ads->interstitialShowing()) {
            ads->close();
            return false;
        }
        if (e.isLoaded("Menu")) return kBackLeaves;
        // From a stage, its overlays or the ending back to the menu, the
        // way the overlay's menu button goes there.
        if (DirectorScript::unitCount < 1) DirectorScript::unitCount = kRefilledLives;
        DirectorScript::stageStatus = kMenu;
        e.loadScene("Menu");
        DirectorScript::playStage = 0;
        return false;
    };
    hooks.settingsShown = [&e] { return e.isLoaded("Menu"); };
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
        return p->frames < 0 || static_cast<long>(frame) + 1 < p->frames;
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
