#pragma once
// One engine on one screen: its scene drawn between physics steps, the
// front end's layers over it (the settings switches, the ads), and the
// pointer path from SDL's mouse and touch events into the game.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <SDL_events.h>

#include "platform/engine/Engine.h"
#include "platform/input/sdl/PointerInput.h"
#include "platform/render/sdl/PoseHistory.h"
#include "platform/app/sdl/Resources.h"
#include "platform/render/sdl/DrawList.h"
#include "platform/render/sdl/Redraw.h"
#include "platform/render/sdl/SceneRenderer.h"
#include "platform/render/sdl/Screen.h"
#include "platform/render/sdl/SpriteCache.h"
#include "platform/render/sdl/ViewCamera.h"

namespace engine {
class KeyValueStore;
class LocalAdNetwork;
}  // namespace engine

namespace engine::sdl {

class AdLayer;
class DecodeAhead;
class Particles;
class SceneFade;
class PausedNotice;
class SdlAudio;
class SoundToggles;

struct GameViewParts {
    LocalAdNetwork* ads = nullptr;  // null: no ads on screen
    SdlAudio* audio = nullptr;      // with store: the sound switches
    KeyValueStore* store = nullptr;
    bool interpolate = true;        // draw between the last two steps
    std::string language = "en";    // suffix of the front end's own label sprites
};

class GameView {
public:
    GameView(Engine& engine, Screen& screen, const Resources& resources, const Manifest& manifest,
             std::ostream& warnings, GameViewParts parts);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // The view's size follows the screen's: call after it changed.
    void resized();
    // A mouse or touch event; false for any other.
    bool handle(const SDL_Event& event, Engine::EventTime at) {
        return pointer_.handle(event, screen_.letterbox(), at);
    }
    void cancelPointer() { pointer_.cancel(); }
    // Whether the settings switches are on screen.
    void showSettings(bool shown);
    // Whether the notice of a game paused by the system is on screen.
    void showPaused(bool shown) { pausedShown_ = shown; }
    bool pausedShown() const { return pausedShown_; }

    // Draws one frame, not yet presented. With SDL's software renderer
    // only what changed since the last frame is drawn again, unless
    // redrawAll() (or the view's size changed).
    void draw();
    // Every frame drawn whole from now on, as the changed rectangles would
    // draw it (off: the default).
    void redrawAll(bool on);
    const Redraw& redraw() const { return *redraw_; }
    // Shows the frame drawn: only what changed, where that is how the
    // screen works.
    void present();
    // The window was uncovered: the next frame is shown whole.
    void exposed() { showWhole_ = true; }

    SceneRenderer& scene() { return *scene_; }
    SpriteCache& sprites() { return *sprites_; }
    const Particles& particles() const { return *particles_; }
    const SceneFade& fade() const { return *fade_; }

private:
    Engine& engine_;
    Screen& screen_;
    SDL_Color background_;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<PoseHistory> poses_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<Particles> particles_;
    std::unique_ptr<SceneFade> fade_;
    std::unique_ptr<Redraw> redraw_;
    DrawList frame_;
    ViewCamera camera_;
    std::vector<SDL_Rect> layerRects_;
    std::uint64_t layersKey_ = ~std::uint64_t{0};  // what the front end's layers showed last frame
    LocalAdNetwork* network_ = nullptr;
    bool keep_ = false;      // the picture lasts from frame to frame
    bool redrawAll_ = false;
    bool showWhole_ = true;
    bool barsDrawn_ = false;  // the letterbox bars are black since the last resize
    std::unique_ptr<AdLayer> ads_;
    std::unique_ptr<SoundToggles> toggles_;
    std::unique_ptr<PausedNotice> paused_;
    bool pausedShown_ = false;
    std::unique_ptr<DecodeAhead> ahead_;  // the sprites not shown yet, read in the frames' spare time
    std::filesystem::path spriteFolder_;
    std::uint64_t drawn_ = 0;             // frames drawn so far
    PointerInput pointer_;
};

}  // namespace engine::sdl
