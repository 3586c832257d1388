// The picture's own blending (fills and images, eight, four, two and one
// pixel at a time) gives each pixel exactly the rounded sums, whatever the
// width, where the row starts and which loops the processor takes.
#include <gtest/gtest.h>

#if PULLSHOT_HAVE_FRONTEND

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "platform/render/sdl/Blend.h"
#include "platform/render/sdl/DrawList.h"
#include "platform/render/sdl/Redraw.h"
#include "support/CaseName.h"

namespace {

std::uint32_t div255(std::uint32_t x) { return (x + 128u + ((x + 128u) >> 8)) >> 8; }

// s (0xAARRGGBB, already tinted) over d.
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, ia = 255u - a;
    std::uint32_t out = div255(255u * a + (d >> 24) * ia) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= div255(((s >> shift) & 0xffu) * a + ((d >> shift) & 0xffu) * ia) << shift;
    return out;
}

std::uint32_t tinted(std::uint32_t p, std::uint32_t tint) {  // tint 0xRRGGBBAA
    const std::uint32_t r = div255(((p >> 16) & 0xffu) * (tint >> 24)), g = div255(((p >> 8) & 0xffu) * ((tint >> 16) & 0xffu));
    const std::uint32_t b = div255((p & 0xffu) * ((tint >> 8) & 0xffu)), a = div255((p >> 24) * (tint & 0xffu));
    return a << 24 | r << 16 | g << 8 | b;
}

std::uint32_t background(int x, int y) {
    return 0xff000000u | static_cast<std::uint32_t>((x * 37 + y * 11) & 0xff) << 16 |
           static_cast<std::uint32_t>((x * 5 + y * 71) & 0xff) << 8 | static_cast<std::uint32_t>((x * 13 + y * 3) & 0xff);
}

constexpr int kW = 48, kH = 10;

struct Picture {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Picture() {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) at(x, y) = background(x, y);
    }
    ~Picture() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::uint32_t& at(int x, int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch)[x];
    }
};

// Keeps to the narrow loops, or takes the wide ones, for one test.
class Loops {
public:
    explicit Loops(bool wide) : was_(engine::sdl::blending::usingWide()) { engine::sdl::blending::useWide(wide); }
    ~Loops() { engine::sdl::blending::useWide(was_); }

private:
    bool was_;
};

// Widths 1 to 27 cover the eight-, four-, two- and one-pixel loops and
// their ends; odd starts put the groups off the picture's alignment.
class Blend : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(Blend, FillAndImagesGiveTheRoundedSums) {
    const int width = std::get<0>(GetParam());
    const bool wide = std::get<1>(GetParam());
    if (wide && !engine::sdl::blending::wideAvailable()) GTEST_SKIP() << "no wide loops on this processor";
    const Loops loops(wide);
    Picture pic;
    ASSERT_NE(pic.renderer, nullptr) << SDL_GetError();
    // An image a row of width pixels: clear, solid and translucent ones.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width));
    // Then eight all clear and eight all solid, which the wide loops skip
    // and copy.
    const std::uint32_t alphas[] = {0u, 255u, 128u, 1u,   254u, 77u,  0u,   255u, 0u,   0u,   0u,   0u,  0u, 0u,
                                    0u, 0u,   255u, 255u, 255u, 255u, 255u, 255u, 255u, 255u, 200u, 31u, 2u};
    for (int x = 0; x < width; ++x) {
        px[static_cast<std::size_t>(x)] = alphas[x % 27] << 24 |
                                          static_cast<std::uint32_t>((40 * x + 17) & 0xff) << 16 |
                                          static_cast<std::uint32_t>((200 - 9 * x) & 0xff) << 8 | 0x5au;
        static_cast<std::uint32_t*>(image->pixels)[x] = px[static_cast<std::size_t>(x)];
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(pic.renderer, image);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    engine::sdl::Redraw redraw(pic.renderer);
    redraw.drawsOn(pic.surface, {0, 0});
    redraw.keepPicture(true);  // so that a size kept is drawn from its copy
    engine::sdl::DrawList list;
    const SDL_Color fill{200, 30, 90, 100};
    const std::uint32_t tint = 0xc080ffb0u;
    const auto w = static_cast<float>(width);
    auto build = [&] {
        list.clear();
        list.fill(1, {1, 0, width, 1}, fill, kW, kH);
        list.image(2, texture, {3.0f, 1.0f, w, 1.0f}, 0.0, 0, 0xffffffffu, false, kW, kH);
        list.image(3, texture, {1.0f, 2.0f, w, 1.0f}, 0.0, 0, tint, false, kW, kH);
        // At twice its size, and one pixel wider (runs of source pixels side
        // by side): nearest to each pixel's centre.
        list.image(4, texture, {1.0f, 3.0f, 2.0f * w, 2.0f}, 0.0, 0, tint, false, kW, kH);
        list.image(5, texture, {1.0f, 5.0f, w + 1.0f, 1.0f}, 0.0, 0, 0xffffffffu, false, kW, kH);
        // Cut by the picture's left edge: its groups of eight start off the
        // image's own.
        list.image(6, texture, {-3.0f, 6.0f, w, 1.0f}, 0.0, 0, 0xffffffffu, false, kW, kH);
        // Its own width, twice as tall: only the rows are scaled.
        list.image(7, texture, {2.0f, 7.0f, w, 2.0f}, 0.0, 0, tint, false, kW, kH);
    };
    const std::uint32_t fillPixel = 0xff000000u | std::uint32_t{fill.r} << 16 | std::uint32_t{fill.g} << 8 | fill.b;
    auto check = [&] {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint32_t want = background(x, y);
                if (y == 0 && x >= 1 && x < 1 + width) {
                    const std::uint32_t a = fill.a;
                    want = over((fillPixel & 0xffffffu) | a << 24, want);
                } else if (y == 1 && x >= 3 && x < 3 + width) {
                    want = over(px[static_cast<std::size_t>(x - 3)], want);
                } else if (y == 2 && x >= 1 && x < 1 + width) {
                    want = over(tinted(px[static_cast<std::size_t>(x - 1)], tint), want);
                } else if ((y == 3 || y == 4) && x >= 1 && x < 1 + 2 * width) {
                    want = over(tinted(px[static_cast<std::size_t>((x - 1) / 2)], tint), want);
                } else if (y == 5 && x >= 1 && x < 2 + width) {
                    want = over(px[static_cast<std::size_t>((2 * (x - 1) + 1) * width / (2 * (width + 1)))], want);
                } else if (y == 6 && x < width - 3) {
                    want = over(px[static_cast<std::size_t>(x + 3)], want);
                } else if ((y == 7 || y == 8) && x >= 2 && x < 2 + width) {
                    want = over(tinted(px[static_cast<std::size_t>(x - 2)], tint), want);
                }
                EXPECT_EQ(pic.at(x, y), want) << "pixel " << x << "," << y;
            }
    };
    // The first frame samples the scaled images straight from the texture;
    // the second, with their sizes kept, draws them from copies at that size.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) pic.at(x, y) = background(x, y);
        build();
        redraw.draw(list, kW, kH, true, [] {});
        check();
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
}

INSTANTIATE_TEST_SUITE_P(Widths, Blend, ::testing::Combine(::testing::Range(1, 28), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return testing_support::caseName(std::to_string(std::get<0>(info.param)) + " pixels wide" +
                                                              (std::get<1>(info.param) ? " wide loops" : ""));
                         });

// Turned, mirrored and tinted images: the wide loops give every pixel the
// narrow ones give, for pieces inside the picture and cut by its edges (the
// last row's last group reads and writes no pixel past the picture).
TEST(BlendTurned, WideLoopsGiveTheNarrowLoopsPixels) {
    if (!engine::sdl::blending::wideAvailable()) GTEST_SKIP() << "no wide loops on this processor";
    constexpr int kSide = 40;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 13, 9, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            const std::uint32_t a = (x + y) % 5 == 0             ? 0u
                                    : (x * 29 + y * 53) % 5 == 1 ? 255u
                                                                 : static_cast<std::uint32_t>(x * 19 + y * 7);
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(image->pixels) + y * image->pitch)[x] =
                (a & 0xffu) << 24 | static_cast<std::uint32_t>((x * 41 + y) & 0xff) << 16 |
                static_cast<std::uint32_t>((y * 23) & 0xff) << 8 | static_cast<std::uint32_t>(x * 17);
        }
    struct Case {
        SDL_Rect rect;
        double angle;
        int flip;
        std::uint32_t tint;
    };
    const Case cases[] = {
        {{10, 12, 13, 9}, 0.0, 0, 0xffffffffu},
        {{10, 12, 18, 26}, 37.3, 0, 0xff8040e0u},
        {{3, 5, 26, 11}, 90.0, SDL_FLIP_HORIZONTAL, 0xffffff80u},
        {{20, 8, 9, 30}, -133.7, SDL_FLIP_VERTICAL, 0xffffffffu},
        {{30, 31, 14, 12},
         271.0,
         SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
         0x40c0ffc0u},                             // cut by the right and bottom edges
        {{-6, -4, 16, 16}, 12.5, 0, 0xffffffffu},  // cut by the left and top edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " at " + std::to_string(c.rect.x) + "," +
                     std::to_string(c.rect.y));
        std::vector<std::uint32_t> drawn[2];
        for (const bool wide : {false, true}) {
            const Loops loops(wide);
            SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pic->pixels) + y * pic->pitch)[x] =
                        background(x, y);
            // The box the turned image may cover, cut to the picture.
            const double half = 0.5 * std::hypot(c.rect.w, c.rect.h) + 1.0;
            const double cx = c.rect.x + 0.5 * c.rect.w, cy = c.rect.y + 0.5 * c.rect.h;
            SDL_Rect area{static_cast<int>(std::floor(cx - half)), static_cast<int>(std::floor(cy - half)),
                          static_cast<int>(2 * half) + 2, static_cast<int>(2 * half) + 2};
            const SDL_Rect all{0, 0, kSide, kSide};
            ASSERT_TRUE(SDL_IntersectRect(&area, &all, &area));
            engine::sdl::blending::turned(pic, {0, 0}, area, image, c.rect, c.angle, c.flip, c.tint);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    drawn[wide].push_back(
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pic->pixels) + y * pic->pitch)[x]);
            SDL_FreeSurface(pic);
        }
        int changed = 0;
        for (std::size_t i = 0; i < drawn[0].size(); ++i) {
            changed += drawn[0][i] != background(static_cast<int>(i) % kSide, static_cast<int>(i) / kSide);
            EXPECT_EQ(drawn[1][i], drawn[0][i]) << "pixel " << i % kSide << "," << i / kSide;
        }
        EXPECT_GT(changed, 20) << "the image is drawn";
    }
    SDL_FreeSurface(image);
}

}  // namespace

#endif
