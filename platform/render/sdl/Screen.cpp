#include "platform/render/sdl/Screen.h"

#include <SDL_hints.h>

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace engine::sdl {

namespace {
constexpr float kDisplayShare = 0.85f;       // of the usable display height a new window takes
constexpr Vec2 kFallbackSize{450.0f, 800.0f};  // window points when the display is unknown
constexpr int kMinimumHeight = 320;          // window points

}  // namespace

Vec2 Screen::defaultWindowSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return kFallbackSize;
    const float h = std::floor(static_cast<float>(usable.h) * kDisplayShare);
    return {std::round(h * kViewAspect), h};
}

std::unique_ptr<Screen> Screen::openWindow(const WindowOptions& o, std::string* error) {
    std::unique_ptr<Screen> s(new Screen());
    const Vec2 size = o.size.x > 0.0f && o.size.y > 0.0f ? o.size : defaultWindowSize();
    s->window_ = SDL_CreateWindow(o.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.x),
                                  static_cast<int>(size.y), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window_) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(s->window_, static_cast<int>(std::lround(kMinimumHeight * kViewAspect)), kMinimumHeight);
#ifdef __EMSCRIPTEN__
    // The page's animation frames already keep to the display.
    const Uint32 vsync = 0;
#else
    const Uint32 vsync = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
#endif
    if (!o.software) s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!s->renderer_) {
        // The software renderer draws on the window's surface; shown through
        // a 3D texture (SDL's default where it can), every present draws the
        // whole window again, in software where there is no GPU. Shown as it
        // is, the parts a frame changed are all that go to the display. The
        // environment may still ask otherwise.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s->renderer_) {
        if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s->renderer_, &info) == 0) {
        s->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        s->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    s->refresh();
    return s;
}

std::unique_ptr<Screen> Screen::offscreen(int width, int height, std::string* error) {
    std::unique_ptr<Screen> s(new Screen());
    s->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s->surface_) s->renderer_ = SDL_CreateSoftwareRenderer(s->surface_);
    if (!s->renderer_) {
        if (error) *error = std::string("cannot draw offscreen: ") + SDL_GetError();
        return nullptr;
    }
    s->software_ = true;
    s->refresh();
    return s;
}

Screen::~Screen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Screen::refresh() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    else ww = ow, wh = oh;
    const Letterbox before = box_;
    box_ = Letterbox({static_cast<float>(ww), static_cast<float>(wh)}, {static_cast<float>(ow), static_cast<float>(oh)});
    return !(before.view() == box_.view());
}

int Screen::refreshRate() const {
    SDL_DisplayMode mode;
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

std::string Screen::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

SDL_Surface* Screen::pixels() const {
    if (!software_) return nullptr;
    if (surface_) return surface_;
    return window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

void Screen::begin(bool clearBars) {
    const PixelRect& v = box_.view();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_RenderSetViewport(renderer_, nullptr);
    if (clearBars && (v.x != 0 || v.y != 0 || v.w != ow || v.h != oh)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    const SDL_Rect view{v.x, v.y, v.w, v.h};
    SDL_RenderSetViewport(renderer_, &view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Screen::present() {
    // SDL maps finger positions through whatever viewport is set when an
    // event arrives; leave none set so touches reach the one window-to-world
    // mapping as mouse clicks do.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
}

void Screen::present(const std::vector<SDL_Rect>& changed) {
    if (!window_ || !software_) return present();
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    // The window's surface is what the renderer drew on: only the changed
    // parts go to the display.
    shown_.clear();
    const PixelRect& v = box_.view();
    for (const SDL_Rect& r : changed) shown_.push_back({r.x + v.x, r.y + v.y, r.w, r.h});
    if (!shown_.empty()) SDL_UpdateWindowSurfaceRects(window_, shown_.data(), static_cast<int>(shown_.size()));
}

bool Screen::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    SDL_RenderSetViewport(renderer_, nullptr);
    const bool ok = w > 0 && h > 0 &&
                    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    const PixelRect& v = box_.view();
    const SDL_Rect view{v.x, v.y, v.w, v.h};
    SDL_RenderSetViewport(renderer_, &view);
    if (!ok && error) *error = std::string("cannot read the drawn pixels: ") + SDL_GetError();
    width = w;
    height = h;
    return ok;
}

}  // namespace engine::sdl
