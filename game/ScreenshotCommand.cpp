// pullshot screenshot: runs a scene offscreen, drawn by SDL's software
// renderer, for a number of frames of 1/60 s with optional scripted pointer
// input, and writes the last frame as a PNG. It needs no display.
#include <cmath>
#include <optional>
#include <iostream>
#include <string>

#include "game/Commands.h"

#if PULLSHOT_HAVE_FRONTEND
#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "menu/Progress.h"
#include "menu/StageButtons.h"
#include "platform/math/Parse.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/input/sdl/ScriptedPointer.h"
#include "platform/app/sdl/Session.h"
#include "platform/store/KeyValueStore.h"
#endif

namespace game {

#if PULLSHOT_HAVE_FRONTEND

namespace {

constexpr float kFrameRate = 60.0f;  // frames per second of the run

const char* kUsage =
    "usage: pullshot screenshot --scene NAME --out FILE.png [options]\n"
    "  Runs a scene offscreen for some frames of 1/60 s and writes the last one.\n"
    "  --scene NAME       the scene after the first one: Menu, Stage1 ... (default Menu)\n"
    "  --frames N         frames to run (default 30)\n"
    "  --out FILE         the PNG to write\n"
    "  --size WxH         picture size in pixels (default 720x1280)\n"
    "  --press X,Y@F      scripted pointer: press at a world position before frame F;\n"
    "  --drag X,Y@F       likewise a drag, and\n"
    "  --release X,Y@F    a release\n"
    "  --shot             play the stage's reference shot on the player\n"
    "  --cleared N        the stored progress: stages 1 to N cleared\n"
    "  --stars N          and stages 1 to N with a first-try star\n"
    "  --missed DX,DY@T   first play this shot on the stage (a pull DX,DY released at T\n"
    "                     seconds), which should miss, then try the stage again: its\n"
    "                     path shows faintly\n";

int usageError(const std::string& msg) { return game::usageError("screenshot", msg, kUsage); }

std::uint64_t frameAt(float seconds) { return static_cast<std::uint64_t>(std::lround(seconds * kFrameRate)); }

// The reference shot as the simulation plays it: a press on the player, a
// drag in even moves, the release at the recorded time.
void addReferenceShot(engine::sdl::ScriptedPointer& script, engine::Vec2 player, const engine::ShotDesc& shot) {
    const float pressAt = std::max(0.0f, shot.releaseAt - kDragDuration);
    script.add({engine::sdl::ScriptedEvent::Press, player, frameAt(pressAt)});
    for (int k = 1; k <= kDragMoves; ++k) {
        const float f = static_cast<float>(k) / kDragMoves;
        script.add({engine::sdl::ScriptedEvent::Drag, player + shot.drag * f, frameAt(pressAt + (shot.releaseAt - pressAt) * f)});
    }
    script.add({engine::sdl::ScriptedEvent::Release, player + shot.drag, frameAt(shot.releaseAt)});
}

}  // namespace

int screenshotCommand(const Args& args) {
    engine::sdl::SessionOptions opt;
    opt.offscreen = true;
    opt.sound = false;
    opt.saveProgress = false;
    opt.builtScenes = PULLSHOT_SCENES_DIR;
    opt.builtAssets = PULLSHOT_ASSETS_DIR;
    engine::sdl::ScriptedPointer script;
    std::string scene = "Menu", out;
    long frames = 30, cleared = -1, stars = 0;
    bool shot = false;
    std::optional<Shot> missed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--scene") {
            if (!optionValue(args, i, scene) || scene.empty()) return usageError("--scene: expected a scene name");
        } else if (a == "--frames") {
            if (!optionValue(args, i, v) || !engine::parseCount(v, frames) || frames <= 0) return usageError("--frames: expected a positive number");
        } else if (a == "--out") {
            if (!optionValue(args, i, out) || out.empty()) return usageError("--out: expected a file name");
        } else if (a == "--size") {
            if (!optionValue(args, i, v) || !engine::parseSize(v, opt.size)) return usageError("--size: expected WxH, e.g. 720x1280");
        } else if (a == "--press" || a == "--drag" || a == "--release") {
            if (!optionValue(args, i, v)) return usageError(a + ": expected X,Y@FRAME");
            if (const std::string err = script.add(a.substr(2), v); !err.empty()) return usageError(a + ": expected " + err);
        } else if (a == "--shot") {
            shot = true;
        } else if (a == "--stars") {
            if (!optionValue(args, i, v) || !engine::parseCount(v, stars) || stars < 0 || stars > kLastStage)
                return usageError("--stars: expected a number of stages, 0 to 60");
        } else if (a == "--missed") {
            Shot m;
            if (!optionValue(args, i, v)) return usageError("--missed: expected DX,DY@SECONDS");
            const auto comma = v.find(','), at = v.find('@');
            if (comma == std::string::npos || at == std::string::npos || at < comma ||
                !engine::parseFloat(v.substr(0, comma), m.drag.x) ||
                !engine::parseFloat(v.substr(comma + 1, at - comma - 1), m.drag.y) ||
                !engine::parseFloat(v.substr(at + 1), m.releaseAt) || m.releaseAt < 0.0f)
                return usageError("--missed: expected DX,DY@SECONDS");
            missed = m;
        } else if (a == "--cleared") {
            if (!optionValue(args, i, v) || !engine::parseCount(v, cleared) || cleared < 0) return usageError("--cleared: expected a number");
        } else {
            return usageError("unknown option " + a);
        }
    }
    if (out.empty()) return usageError("--out is required");

    resetStatics();
    std::string err;
    auto session = engine::sdl::Session::open(registry(), opt, std::cerr, &err, [&](engine::Engine& e, std::string* error) {
        if (cleared >= 0) e.store().setInt(kClearStageKey, static_cast<int>(cleared));
        for (int n = 1; n <= stars; ++n) e.store().setInt(starKey(n), 1);
        if (!boot(e, error)) return false;
        if (scene == "Menu") return true;
        if (const auto stage = stageNumber(scene)) DirectorScript::playStage = *stage;
        if (!e.loadSceneNow(scene, engine::LoadMode::Replace, error)) return false;
        if (missed) {
            // Played headless before the window opens, then the stage again,
            // as the miss card's retry would.
            SimulationOptions so;
            playShot(e, *missed, so);
            if (!e.loadSceneNow(scene, engine::LoadMode::Replace, error)) return false;
        }
        return true;
    });
    if (!session) {
        std::cerr << "pullshot screenshot: " << err << "\n";
        return 1;
    }
    engine::Engine& e = session->engine();
    if (shot) {
        const engine::GameObject* player = e.findWithTag("Player");
        const auto& desc = e.scenes().scene(scene);
        if (!player || !desc.shot) {
            std::cerr << "pullshot screenshot: --shot: scene " << scene << " has no player and reference shot\n";
            return 1;
        }
        addReferenceShot(script, player->position().xy(), *desc.shot);
    }

    for (long f = 0; f < frames; ++f) {
        script.feed(e, static_cast<std::uint64_t>(f));
        e.frame(1.0f / kFrameRate);
        // Every frame is drawn: trails are laid down as frames are drawn.
        session->view().showSettings(e.isLoaded("Menu"));
        session->view().draw();
    }
    if (!session->screen().savePng(out, &err)) {
        std::cerr << "pullshot screenshot: " << err << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << scene << ", " << frames << " frames)\n";
    return 0;
}

#else

int screenshotCommand(const Args&) {
    std::cerr << "pullshot screenshot: this build has no front end (SDL2 was not found)\n";
    return 1;
}

#endif

}  // namespace game
