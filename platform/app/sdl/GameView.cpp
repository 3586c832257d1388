#include "platform/app/sdl/GameView.h"

#include <cmath>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/sdl/AdLayer.h"
#include "platform/app/sdl/PausedNotice.h"
#include "platform/app/sdl/SoundToggles.h"
#include "platform/render/sdl/DecodeAhead.h"
#include "platform/render/sdl/Particles.h"
#include "platform/render/sdl/SceneFade.h"

namespace engine::sdl {

namespace {
// The browser build has one thread: there images are read as they are needed.
#ifdef __EMSCRIPTEN__
constexpr bool kDecodeAhead = false;
#else
constexpr bool kDecodeAhead = true;
#endif
constexpr double kAdoptBudget = 0.0015;  // seconds of a frame spent making textures of images read ahead
}  // namespace

GameView::GameView(Engine& engine, Screen& screen, const Resources& resources, const Manifest& manifest,
                   std::ostream& warnings, GameViewParts parts)
    : engine_(engine),
      screen_(screen),
      background_(manifest.background),
      spriteFolder_(resources.sprites()),
      pointer_(engine) {
    sprites_ = std::make_unique<SpriteCache>(screen.renderer(), resources.sprites(), manifest.pixelsPerUnit, warnings);
    sprites_->drawnBySoftware(screen.software());
    if (parts.interpolate) poses_ = std::make_unique<PoseHistory>(engine);
    scene_ = std::make_unique<SceneRenderer>(*sprites_, poses_.get());
    particles_ = std::make_unique<Particles>(*sprites_);
    fade_ = std::make_unique<SceneFade>();
    redraw_ = std::make_unique<Redraw>(screen.renderer());
    network_ = parts.ads;
    // Only SDL's software renderer keeps its picture from one frame to the
    // next.
    keep_ = screen.software();
    redraw_->keepPicture(keep_);
    if (parts.ads) ads_ = std::make_unique<AdLayer>(screen.renderer(), *parts.ads, *sprites_);
    if (parts.audio && parts.store) toggles_ = std::make_unique<SoundToggles>(screen.renderer(), *parts.audio, *parts.store);
    paused_ = std::make_unique<PausedNotice>(screen.renderer(), *sprites_, parts.language);
    pointer_.setPressClaim([this](Vec2 p) { return (ads_ && ads_->claim(p)) || (toggles_ && toggles_->claim(p)); });
    resized();
}

GameView::~GameView() = default;

void GameView::resized() {
    engine_.setScreenSize(screen_.letterbox().viewSize());
    barsDrawn_ = false;
    showWhole_ = true;
    redraw_->forget();
}

void GameView::present() {
    const SDL_Point moved = redraw_->stats().moved;
    if (keep_ && !showWhole_ && !redraw_->stats().whole && moved.x == 0 && moved.y == 0) {
        screen_.present(redraw_->rectangles());
    } else {
        screen_.present();
        showWhole_ = false;
    }
}

void GameView::redrawAll(bool on) {
    redrawAll_ = on;
    redraw_->wholeEveryFrame(on);
}

void GameView::showSettings(bool shown) {
    if (toggles_) toggles_->setVisible(shown);
}

void GameView::draw() {
    // Once the first frame is up (its own images were read first), the
    // rest are read ahead.
    if (kDecodeAhead && ++drawn_ == 2) ahead_ = std::make_unique<DecodeAhead>(*sprites_, DecodeAhead::allSprites(spriteFolder_));
    if (ahead_) {
        ahead_->adopt(kAdoptBudget);
        if (ahead_->done()) ahead_.reset();
    }
    // The front end's layers are drawn again in every changed rectangle;
    // when what they show changes, or the interstitial (which covers the
    // bars too) or the paused notice is up, the frame is drawn whole.
    const bool interstitial = network_ && network_->interstitialShowing();
    const std::uint64_t key = (toggles_ ? toggles_->key() : 0) | (network_ && network_->bannerShown() ? 8u : 0u) |
                              (interstitial ? 16u : 0u) | (pausedShown_ ? 32u : 0u);
    const bool whole = key != layersKey_ || interstitial || pausedShown_;
    layersKey_ = key;
    // The bars are cleared only when the picture is drawn whole.
    screen_.begin(!(keep_ && barsDrawn_) || redrawAll_ || whole);
    barsDrawn_ = true;
    const PixelRect& v = screen_.letterbox().view();
    const Vec2 view = screen_.letterbox().viewSize();
    frame_.clear();
    camera_.update(engine_.mainCamera(), view);
    scene_->build(engine_, {0, 0, v.w, v.h}, background_, camera_, frame_);
    particles_->build(engine_, view, camera_, frame_);
    fade_->build(engine_, view, background_, frame_);
    // Where the layers lie: the banner's box, a pixel wider each way
    // (its edges are rounded); the switches anywhere.
    layerRects_.clear();
    if (network_ && network_->bannerShown()) {
        const SDL_FRect b = AdLayer::layout(view).banner;
        const int x0 = static_cast<int>(std::floor(b.x)) - 1, y0 = static_cast<int>(std::floor(b.y)) - 1;
        layerRects_.push_back({x0, y0, static_cast<int>(std::ceil(b.x + b.w)) + 1 - x0,
                               static_cast<int>(std::ceil(b.y + b.h)) + 1 - y0});
    }
    if ((toggles_ && toggles_->visible()) || pausedShown_) layerRects_.push_back({0, 0, v.w, v.h});
    redraw_->layersAt(layerRects_);
    redraw_->drawsOn(screen_.pixels(), {v.x, v.y});
    redraw_->draw(frame_, v.w, v.h, whole, [&] {
        if (toggles_) toggles_->draw(view);
        if (ads_) ads_->draw(screen_.letterbox());
        if (pausedShown_) paused_->draw(view);
    });
}

}  // namespace engine::sdl
