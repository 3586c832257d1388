#pragma once
// Scales an image down by averaging the source area under each pixel, with
// alpha premultiplied so that transparent edges do not darken. SDL's own
// scaling samples a few pixels and shimmers when it shrinks a lot.
#include <vector>

#include <SDL_surface.h>

namespace engine::sdl {

// Takes the source a row at a time (RGBA bytes, top row first), so that
// only a row of it and two of the result are held: a large image need not
// be read whole before it is shrunk.
class RowShrinker {
public:
    // out: the result, w x h at most the source's, 32 bits with alpha.
    RowShrinker(int sourceWidth, int sourceHeight, SDL_Surface* out);
    void addRow(const Uint8* rgba);

private:
    struct Taps {
        std::vector<int> first, count, offset;
        std::vector<float> weight;  // count[i] shares from offset[i], adding up to 1
    };
    static Taps taps(int n, int m);
    // Where each source pixel across goes: into target[x] with share
    // near[x], and the rest of it, far[x], into the next one.
    std::vector<int> target_;
    std::vector<float> near_, far_;
    void finishRow(int outRow, std::vector<float>& acc);

    int sw_, sh_, w_, h_;
    SDL_Surface* out_;
    Taps across_, down_;
    int y_ = 0;        // the next source row
    int outRow_ = 0;   // the first output row not finished
    std::vector<float> shrunk_, acc_[2];
};

// A new surface of w x h (each at most the source's) in the given 32-bit
// format with alpha, or null.
SDL_Surface* shrinkSurface(SDL_Surface* source, int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32);

}  // namespace engine::sdl
