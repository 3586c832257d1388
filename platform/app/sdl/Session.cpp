#include "platform/app/sdl/Session.h"

#include <ostream>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/render/Camera.h"
#include "platform/store/sdl/SaveLocation.h"
#include "platform/render/sdl/SceneRenderer.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/url/sdl/SdlUrlOpener.h"
#include "platform/store/KeyValueStore.h"

namespace engine::sdl {

namespace {
void setHints() {
    // One pointer path: touches do not also arrive as mouse events we would
    // have to tell apart, and the mouse makes no touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_APP_NAME, "Pullshot");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}
}  // namespace

std::unique_ptr<Session> Session::open(const Registry& registry, const SessionOptions& o, std::ostream& diag,
                                       std::string* error, const Prepare& prepare) {
    std::unique_ptr<Session> s(new Session());
    setHints();
    const Uint32 systems = o.offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
        return nullptr;
    }
    s->sdl_ = true;
    IMG_Init(IMG_INIT_PNG);
    s->resources_ = Resources::locate(o.builtScenes, o.builtAssets);
    const Manifest manifest = Manifest::read(s->resources_.assets, diag);

    // The output's size as it will be; a high-DPI window's proves larger
    // once it is open, and the view follows.
    Vec2 size = o.size;
    if (size.x <= 0.0f || size.y <= 0.0f) size = o.offscreen ? kOffscreenSize : Screen::defaultWindowSize();
    const Vec2 view = Letterbox(size, size).viewSize();

    // The output opens after the first frame (startSound); without sound
    // it stays closed and plays silently, so the switches still work.
    s->audio_ = std::make_unique<SdlAudio>(s->resources_.audio(), manifest.musicClips, diag);
    s->audio_->setClipFiles(manifest.clipFiles);
    s->sound_ = o.sound;
    if (o.saveProgress) {
        auto store = std::make_unique<FileStore>(saveFile(), &diag);
        store->setAfterWrite(o.afterSave);
        s->store_ = std::move(store);
    } else {
        s->store_ = std::make_unique<MemoryStore>();
    }
    s->url_ = std::make_unique<SdlUrlOpener>(diag);
    if (o.ads) s->ads_ = std::make_unique<LocalAdNetwork>();

    EngineConfig cfg;
    cfg.scenesDir = s->resources_.scenes;
    cfg.seed = o.seed;
    cfg.screen = view;
    cfg.store = s->store_.get();
    cfg.audio = s->audio_.get();
    cfg.url = s->url_.get();
    cfg.ads = s->ads_.get();
    cfg.diagnostics = &diag;
    s->engine_ = std::make_unique<Engine>(registry, cfg);
    if (prepare && !prepare(*s->engine_, error)) return nullptr;

    // Opening the window takes a while: the first frame's images are read
    // meanwhile.
    std::unique_ptr<SpriteCache::Prefetch> prefetch;
    if (const Camera* camera = s->engine_->mainCamera()) {
        const bool software = o.offscreen || o.software;
        const float load = SpriteCache::loadResolution(manifest.pixelsPerUnit, camera->pixelsPerUnit(view), software);
        prefetch = std::make_unique<SpriteCache::Prefetch>(s->resources_.sprites(), manifest.pixelsPerUnit, load,
                                                           SceneRenderer::spritesOnView(*s->engine_, view));
    }

    if (o.offscreen) {
        s->screen_ = Screen::offscreen(static_cast<int>(size.x), static_cast<int>(size.y), error);
    } else {
        WindowOptions w;
        w.size = size;
        w.software = o.software;
        w.vsync = o.vsync;
        s->screen_ = Screen::openWindow(w, error);
    }
    if (!s->screen_) return nullptr;

    GameViewParts parts;
    parts.ads = s->ads_.get();
    parts.audio = s->audio_.get();
    parts.store = s->store_.get();
    parts.interpolate = o.interpolate;
    parts.language = o.language;
    s->view_ = std::make_unique<GameView>(*s->engine_, *s->screen_, s->resources_, manifest, diag, parts);
    if (prefetch) s->view_->sprites().adopt(*prefetch);
    return s;
}

void Session::startSound() {
    if (sound_) audio_->open();
}

Session::~Session() {
    // The view and the engine use everything else; the engine's audio
    // sources release their sounds as it goes.
    view_.reset();
    engine_.reset();
    ads_.reset();
    url_.reset();
    store_.reset();
    audio_.reset();
    screen_.reset();
    if (sdl_) {
        IMG_Quit();
        SDL_Quit();
    }
}

}  // namespace engine::sdl
