#pragma once
// Everything a windowed (or offscreen) run of an engine needs, made and
// torn down in the right order: SDL, the screen, the sound, the store in
// the save location, URL opening, the local ad network, the engine itself
// and its view. The game's commands build on it.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/app/sdl/GameView.h"
#include "platform/app/sdl/Resources.h"
#include "platform/render/sdl/Screen.h"

namespace engine {
class KeyValueStore;
class LocalAdNetwork;
class UrlOpener;
}  // namespace engine

namespace engine::sdl {

class SdlAudio;

struct SessionOptions {
    bool offscreen = false;      // draw into a picture with SDL's software renderer
    Vec2 size{};                 // window points, or picture pixels; 0: the default
    bool software = false;       // a window drawn by SDL's software renderer
    bool vsync = true;
    bool sound = true;           // SDL's sound output; else silence
    bool saveProgress = true;    // the store in the save location; else in memory
    bool ads = true;             // the local ad network, drawn on screen
    bool interpolate = true;     // draw bodies between the last two physics steps
    std::uint64_t seed = 1;
    std::string language = "en";  // suffix of the front end's own label sprites
    std::function<void()> afterSave;  // after each completed write of the save
    std::filesystem::path builtScenes;  // the folders the build made
    std::filesystem::path builtAssets;
};

inline constexpr Vec2 kOffscreenSize{720.0f, 1280.0f};  // pixels

class Session {
public:
    // Sets the engine up for its first frame (loads the first scenes).
    using Prepare = std::function<bool(Engine& engine, std::string* error)>;

    // Null with the reason on failure. prepare runs before the window
    // opens: the images of the first frame are then read while it opens.
    static std::unique_ptr<Session> open(const Registry& registry, const SessionOptions& options,
                                         std::ostream& diagnostics, std::string* error, const Prepare& prepare = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Engine& engine() { return *engine_; }
    Screen& screen() { return *screen_; }
    GameView& view() { return *view_; }
    SdlAudio& audio() { return *audio_; }
    // Opens the sound output, if the options asked for sound: once the
    // first frame is on screen, so that it need not wait for the device.
    void startSound();
    LocalAdNetwork* ads() { return ads_.get(); }
    KeyValueStore& store() { return *store_; }
    const Resources& resources() const { return resources_; }

private:
    Session() = default;

    bool sdl_ = false;
    bool sound_ = false;
    Resources resources_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<UrlOpener> url_;
    std::unique_ptr<LocalAdNetwork> ads_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameView> view_;
};

}  // namespace engine::sdl
