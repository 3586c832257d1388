// The picture's own pixel loops (platform/render/sdl/Blend.h) on their own,
// at the sizes the worst frames draw at 720x1280: the dimming sheet over
// the whole view, a board-sized image blended, an image changing size (the
// result card's ease), and a turned, tinted confetti piece. Counters:
// pixels covered a second (items), pieces a second for the confetti.
#include <benchmark/benchmark.h>

#if PULLSHOT_HAVE_FRONTEND

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>

#include "platform/render/sdl/Blend.h"

namespace {

namespace blending = engine::sdl::blending;

constexpr int kViewW = 720, kViewH = 1280;

SDL_Surface* picture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kViewW, kViewH, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < kViewW * kViewH; ++i) p[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    return s;
}

// A sprite as drawn: a disc, solid inside, its edge translucent, clear
// around it (a third or so of its pixels), with some texture.
SDL_Surface* sprite(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
            const double r = std::sqrt(dx * dx + dy * dy) * 2.0;
            const double edge = std::clamp((1.0 - r) * 12.0, 0.0, 1.0);
            const auto a = static_cast<Uint32>(std::lround(255.0 * edge));
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                a << 24 | static_cast<Uint32>((x * 7) & 0xff) << 16 | static_cast<Uint32>((y * 5) & 0xff) << 8 | 0x80u;
        }
    return s;
}

void perPixel(benchmark::State& state, std::int64_t pixels) {
    state.SetItemsProcessed(pixels * static_cast<std::int64_t>(state.iterations()));
}

void BM_BlendFill(benchmark::State& state) {
    SDL_Surface* pic = picture();
    const SDL_Rect all{0, 0, kViewW, kViewH};
    for (auto _ : state) {
        blending::fill(pic, all, 0xff202040u, 140);
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t{kViewW} * kViewH);
    SDL_FreeSurface(pic);
}
BENCHMARK(BM_BlendFill)->Unit(benchmark::kMicrosecond);

// range(0): tinted.
void BM_BlendImage(benchmark::State& state) {
    SDL_Surface* pic = picture();
    SDL_Surface* img = sprite(600, 600);
    const SDL_Rect at{60, 300, 600, 600};
    const Uint32 tint = state.range(0) ? 0xffffffc0u : 0xffffffffu;
    for (auto _ : state) {
        blending::image(pic, at, img, {0, 0}, tint, SDL_BLENDMODE_BLEND);
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t{at.w} * at.h);
    SDL_FreeSurface(img);
    SDL_FreeSurface(pic);
}
BENCHMARK(BM_BlendImage)->ArgName("tinted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The card easing in: a 560x400 image drawn at 92% of its size, faded.
void BM_BlendScaledImage(benchmark::State& state) {
    SDL_Surface* pic = picture();
    SDL_Surface* img = sprite(560, 400);
    blending::Scratch scratch;
    const SDL_Rect at{100, 400, 515, 368};
    for (auto _ : state) {
        blending::scaledImage(pic, at, img, {at.w, at.h}, {0, 0}, 0xffffffb0u, SDL_BLENDMODE_BLEND, scratch);
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t{at.w} * at.h);
    SDL_FreeSurface(img);
    SDL_FreeSurface(pic);
}
BENCHMARK(BM_BlendScaledImage)->Unit(benchmark::kMicrosecond);

// The card's copy at the size it settles at (549x366 drawn at 560x373).
void BM_BlendScaleCopy(benchmark::State& state) {
    SDL_Surface* img = sprite(549, 366);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 560, 373, 32, SDL_PIXELFORMAT_ARGB8888);
    blending::Scratch scratch;
    for (auto _ : state) {
        blending::scale(img, out, scratch);
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t{out->w} * out->h);
    SDL_FreeSurface(out);
    SDL_FreeSurface(img);
}
BENCHMARK(BM_BlendScaleCopy)->Unit(benchmark::kMicrosecond);

// A hundred confetti pieces (26x26 images drawn at 18x26, tinted and
// fading), each at its own angle.
void BM_BlendTurned(benchmark::State& state) {
    SDL_Surface* pic = picture();
    SDL_Surface* img = sprite(26, 26);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const SDL_Rect rect{40 + (i % 10) * 64, 200 + (i / 10) * 80, 18, 26};
            const double angle = i * 37.3;
            // The box the turned piece covers.
            const SDL_Rect area{rect.x - 6, rect.y - 4, 31, 34};
            blending::turned(pic, {0, 0}, area, img, rect, angle, 0, 0xff8040e0u);
        }
        benchmark::ClobberMemory();
    }
    perPixel(state, 100);
    SDL_FreeSurface(img);
    SDL_FreeSurface(pic);
}
BENCHMARK(BM_BlendTurned)->Unit(benchmark::kMicrosecond);

// A wall: a 274x27 image drawn at 1051x28, turned a quarter (many short rows).
void BM_BlendTurnedWall(benchmark::State& state) {
    SDL_Surface* pic = picture();
    SDL_Surface* img = sprite(274, 27);
    const SDL_Rect rect{-464, 654, 1051, 28};
    const SDL_Rect area{58, 130, 30, 1050};
    for (auto _ : state) {
        blending::turned(pic, {0, 0}, area, img, rect, -90.0, 0, 0xffffffffu);
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t{area.w} * area.h);
    SDL_FreeSurface(img);
    SDL_FreeSurface(pic);
}
BENCHMARK(BM_BlendTurnedWall)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
