#pragma once
// The picture's own pixel loops: translucent fills and images blended
// straight on a 32-bit picture (0xAARRGGBB layout), each channel d becoming
// (s * a + d * (255 - a)) / 255 rounded, the alpha (255 * a + d * (255 - a))
// / 255, the image's channels first modulated by the tint (each c * t / 255,
// rounded). The loops take several pixels at a time; every width gives
// the same pixels as one at a time.
//
// Every rectangle here is already clipped to the picture and to the
// image; the caller locks the picture.
#include <cstdint>
#include <vector>

#include <SDL_blendmode.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

namespace engine::sdl::blending {

// The loops take eight pixels at a time where the processor has AVX2
// (wideAvailable()), else four, two and one; the same pixels either way.
// useWide(false) keeps to the narrow loops (to check one against the other).
bool wideAvailable();
void useWide(bool on);
bool usingWide();

// Room the loops reuse from one draw to the next.
struct Scratch {
    std::vector<int> columns;
    std::vector<Uint32> row;
};

// Which groups of eight pixels of an image (each row from its first pixel
// on) have a pixel that is not clear: one byte a group, row by row. The
// wide loops skip the others without reading them.
struct Shown {
    int perRow = 0;
    std::vector<std::uint8_t> groups;
};
void findShown(const SDL_Surface* image, Shown& out);

// An image's pixels (32-bit ARGB8888) and which of its groups are clear:
// what a sprite's texture carries as its user data for the software
// renderer, so that nothing is read back from the texture or looked for
// again on its first draw.
struct Pixels {
    SDL_Surface* surface = nullptr;  // owned: freed with this
    Shown shown;
    explicit Pixels(SDL_Surface* s) : surface(s) { findShown(s, shown); }
    ~Pixels() { SDL_FreeSurface(surface); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
};

// colour (in the picture's format, alpha 255) at alpha over area; under:
// the pixels blended over are read from there instead (a picture of the
// same size and layout), and the result written to picture.
void fill(SDL_Surface* picture, const SDL_Rect& area, Uint32 colour, Uint8 alpha, const SDL_Surface* under = nullptr);

// The image's pixels from `from` on over area (the same size of them),
// tinted (0xRRGGBBAA): blended, or copied with SDL_BLENDMODE_NONE.
// shown: the image's (findShown), or null.
void image(SDL_Surface* picture, const SDL_Rect& area, const SDL_Surface* image, SDL_Point from, Uint32 tint,
           SDL_BlendMode mode, const Shown* shown = nullptr);

// The image scaled to size (nearest to each pixel's centre, as scale()
// makes it), from `from` on in that scaled image, over area.
void scaledImage(SDL_Surface* picture, const SDL_Rect& area, const SDL_Surface* image, SDL_Point size, SDL_Point from,
                 Uint32 tint, SDL_BlendMode mode, Scratch& scratch);

// image scaled to out's size into out, nearest to each pixel's centre.
void scale(const SDL_Surface* image, SDL_Surface* out, Scratch& scratch);

// The image scaled to rect (view pixels), mirrored (SDL_RendererFlip bits)
// and turned clockwise by angle degrees about rect's centre, nearest to
// each pixel's centre, over area (view pixels; the view's pixel (0, 0) is
// the picture's pixel origin). Each pixel is a function of itself alone,
// whatever area is.
void turned(SDL_Surface* picture, SDL_Point origin, const SDL_Rect& area, const SDL_Surface* image,
            const SDL_Rect& rect, double angle, int flip, Uint32 tint);

}  // namespace engine::sdl::blending
