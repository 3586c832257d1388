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
#include "game/Png.h"
#include "game/Simulation.h"
#include "game/ScriptOptions.h"
#include "menu/Progress.h"
#include "menu/StageButtons.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/input/sdl/ScriptedPointer.h"
#include "platform/app/sdl/Session.h"
#include "platform/store/KeyValueStore.h"
#endif

namespace game {

#if PULLSHOT_HAVE_FRONTEND

namespace {

constexpr float kFrameRate = 60.0f;  // frames per second of the run
constexpr long long kMaxFrames = 1'000'000;  // frames to run: over four hours of play
constexpr float kMaxMissedPull = 1000.0f;     // world units, as simulate's --pull
constexpr float kMaxMissedRelease = 600.0f;   // seconds, as simulate's --at

// Rounds to the nearest frame: 0.5 s is frame 30, and 0.26 s (15.6) is frame 16.
std::uint64_t frameAt(float seconds) { return static_cast<std::uint64_t>(std::lround(seconds * kFrameRate)); }

// The reference shot as the simulation plays it: a press on the player, a
// drag in even moves, the release at the recorded time.
void addReferenceShot(engine::sdl::ScriptedPointer& script, engine::Vec2 player, const engine::ShotDesc& shot) {
    // The press comes kDragDuration before the release but not before time 0, so an early release
    // gets a shorter drag.
    const float pressAt = std::max(0.0f, shot.releaseAt - kDragDuration);
    script.add({engine::sdl::ScriptedEvent::Press, player, frameAt(pressAt)});
    // Distance and time are divided by the same fraction, so the pointer moves at an even speed.
    // At the last k the fraction is 1, which puts the final drag on the release point in the
    // release's own frame.
    for (int k = 1; k <= kDragMoves; ++k) {
        const float f = static_cast<float>(k) / kDragMoves;
        script.add({engine::sdl::ScriptedEvent::Drag, player + shot.drag * f, frameAt(pressAt + (shot.releaseAt - pressAt) * f)});
    }
    script.add({engine::sdl::ScriptedEvent::Release, player + shot.drag, frameAt(shot.releaseAt)});
}

}  // namespace

// Parses the options, opens a session whose callback loads the scene, runs the frames and saves
// the last picture. Options are bound to the locals by reference, so their values count only after
// cli::parse. Failures after parsing print a reason and return 1.
int screenshotCommand(const Args& args) {
    engine::sdl::SessionOptions opt;
    opt.offscreen = true;
    opt.sound = false;
    opt.saveProgress = false;
    opt.builtScenes = PULLSHOT_SCENES_DIR;
    opt.builtAssets = PULLSHOT_ASSETS_DIR;
    engine::sdl::ScriptedPointer script;
    std::string scene = "Menu", out;
    // For cleared, -1 means the option was not given and the store is left alone; 0 is a real
    // value that is written. For stars, 0 writes nothing.
    long long frames = 30, cleared = -1, stars = 0;
    bool shot = false;
    std::optional<Shot> missed;
    auto app = cli::makeApp("pullshot screenshot",
                            "Runs a scene offscreen for some frames of 1/60 s and writes the last one as a PNG.");
    app->add_option("--scene", scene, "the scene after the first one: Menu, Stage1 ...")
        ->capture_default_str()
        ->type_name("NAME")
        ->check(CLI::Validator([](std::string& v) { return v.empty() ? "expected a scene name" : ""; }, "", ""));
    cli::addCount(*app, "--frames", frames, 1, kMaxFrames, "frames to run");
    app->add_option("--out", out, "the PNG to write")
        ->required()
        ->type_name("FILE")
        ->check(CLI::Validator([](std::string& v) { return v.empty() ? "expected a file name" : ""; }, "", ""));
    cli::addSize(*app, "--size", opt.size, "picture size in pixels")->default_str("720x1280");
    addScriptOptions(*app, script, "frames of 1/60 s from 0");
    app->add_flag("--shot", shot, "play the stage's reference shot on the player");
    cli::addCount(*app, "--cleared", cleared, 0, kStageCount, "the stored progress: stages 1 to N cleared")->default_str("");
    cli::addCount(*app, "--stars", stars, 0, kLastStage, "and stages 1 to N with a first-try star");
    app->add_option_function<std::string>(
           "--missed",
           [&missed](const std::string& v) {
               // DX,DY@SECONDS: the numbers as simulate's --pull and --at read them.
               const auto comma = v.find(','), at = v.find('@');
               Shot m;
               if (comma == std::string::npos || at == std::string::npos || at < comma ||
                   !cli::readNumber(v.substr(0, comma), -kMaxMissedPull, kMaxMissedPull, m.drag.x).empty() ||
                   !cli::readNumber(v.substr(comma + 1, at - comma - 1), -kMaxMissedPull, kMaxMissedPull, m.drag.y)
                        .empty() ||
                   !cli::readNumber(v.substr(at + 1), 0.0f, kMaxMissedRelease, m.releaseAt).empty())
                   throw CLI::ValidationError("--missed", "expected DX,DY@SECONDS, got " + v);
               missed = m;
           },
           "first play this shot on the stage (a pull DX,DY released at T seconds), which should miss, then try "
           "the stage again: its path shows faintly")
        ->type_name("DX,DY@T");
    // A negative code means carry on; zero or more ends the command with that exit code.
    if (const int code = cli::parse(*app, args); code >= 0) return code;

    // The game's state is process-wide, so it is reset before the engine is created, as simulate
    // does.
    resetStatics();
    std::string err;
    auto session = engine::sdl::Session::open(registry(), opt, std::cerr, &err, [&](engine::Engine& e, std::string* error) {
        // Progress goes into the store before boot, so that whatever boot loads already finds it
        // there.
        if (cleared >= 0) e.store().setInt(kClearStageKey, static_cast<int>(cleared));
        for (int n = 1; n <= stars; ++n) e.store().setInt(starKey(n), 1);
        if (!boot(e, error)) return false;
        // Menu is used as boot left it. This return comes before the --missed block, so that
        // option plays nothing here.
        if (scene == "Menu") return true;
        // Must come before the load, so that the scene starts with its number set. A scene not
        // named Stage<N> leaves playStage as it was.
        if (const auto stage = stageNumber(scene)) DirectorScript::playStage = *stage;
        if (!e.loadSceneNow(scene, engine::LoadMode::Replace, error)) return false;
        if (missed) {
            // Played headless before the window opens, then the stage again,
            // as the miss card's retry would.
            SimulationOptions so;
            // The outcome is not looked at, so a shot that clears is accepted as well. The second
            // load then replaces the played stage with a new one.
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
    // This waits until the session is open, because the press has to land where the player stands
    // in the loaded scene. A scene without a player or a recorded shot ends the command before a
    // frame is run.
    if (shot) {
        const engine::GameObject* player = e.findWithTag("Player");
        const auto& desc = e.scenes().scene(scene);
        if (!player || !desc.shot) {
            std::cerr << "pullshot screenshot: --shot: scene " << scene << " has no player and reference shot\n";
            return 1;
        }
        // These events join those from --press, --drag and --release in the same script.
        addReferenceShot(script, player->position().xy(), *desc.shot);
    }

    // Input is fed before the frame it belongs to. Frames count from 0, so 30 frames are numbers 0
    // to 29, and a release at 1 s (frame 60) needs --frames 61 or more to be played.
    for (long long f = 0; f < frames; ++f) {
        script.feed(e, static_cast<std::uint64_t>(f));
        e.frame(1.0f / kFrameRate);
        // Every frame is drawn: trails are laid down as frames are drawn.
        session->view().showSettings(e.isLoaded("Menu"));
        session->view().draw();
    }
    // Starts empty; readPixels fills in the pixels and both sizes. It is called after the loop, so
    // it reads the last frame drawn.
    Image picture(0, 0);
    if (!session->screen().readPixels(picture.rgba, picture.width, picture.height, &err)) {
        std::cerr << "pullshot screenshot: " << err << "\n";
        return 1;
    }
    // Inside this if, e is the error text and hides the engine of the same name.
    if (const std::string e = writePng(out, picture); !e.empty()) {
        std::cerr << "pullshot screenshot: " << e << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << scene << ", " << frames << " frames)\n";
    return 0;
}

#else

// Keeps the command present in builds without the front end, where it fails with a message
// whatever the arguments.
int screenshotCommand(const Args&) {
    std::cerr << "pullshot screenshot: this build has no front end (SDL2 was not found)\n";
    return 1;
}

#endif

}  // namespace game
