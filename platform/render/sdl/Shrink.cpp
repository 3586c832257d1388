/*
 * Shrinks an image by area averaging, first across and then down. The constructor works out the
 * shares once; addRow then squeezes each source row to the output width, adds it to the output
 * rows it overlaps, and has finishRow write those that are complete. Rows must come in order from
 * the top, since a counter alone tells which one has arrived. shrinkSurface runs this over a whole
 * surface.
 */
#include "platform/render/sdl/Shrink.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

// For each of m output pixels, lists the source pixels of n under it and their shares. With n 5
// and m 2 each output spans 2.5 pixels: output 0 takes pixels 0, 1, 2 with shares 0.4, 0.4, 0.2,
// and output 1 takes 2, 3, 4 with 0.2, 0.4, 0.4.
RowShrinker::Taps RowShrinker::taps(int n, int m) {
    Taps t;
    const double scale = static_cast<double>(n) / m;
    for (int i = 0; i < m; ++i) {
        const double a = i * scale, b = std::min<double>(n, (i + 1) * scale);
        const int k0 = static_cast<int>(a);
        t.first.push_back(k0);
        t.offset.push_back(static_cast<int>(t.weight.size()));
        int c = 0;
        for (int k = k0; k < n && k < b; ++k, ++c)
            t.weight.push_back(static_cast<float>((std::min<double>(k + 1, b) - std::max<double>(k, a)) / scale));
        t.count.push_back(c);
    }
    return t;
}

// Keeps out without owning it: the surface must live until the last row is added.
RowShrinker::RowShrinker(int sourceWidth, int sourceHeight, SDL_Surface* out)
    : sw_(sourceWidth), sh_(sourceHeight), w_(out->w), h_(out->h), out_(out) {
    across_ = taps(sw_, w_);
    down_ = taps(sh_, h_);
    // Shrinking, a source pixel lies under one output pixel or across the
    // edge of two.
    target_.assign(static_cast<std::size_t>(sw_), 0);
    near_.assign(static_cast<std::size_t>(sw_), 0.0f);
    far_.assign(static_cast<std::size_t>(sw_), 0.0f);
    for (int ox = 0; ox < w_; ++ox)
        for (int k = 0; k < across_.count[ox]; ++k) {
            const auto x = static_cast<std::size_t>(across_.first[ox] + k);
            const float share = across_.weight[static_cast<std::size_t>(across_.offset[ox] + k)];
            // target_ starts at 0, which for output 1 looks like a pixel already given to output
            // 0; near_ above 0 tells that it really was. Going from 5 to 2, pixel 2 gets near 0.2
            // for output 0 and far 0.2 for output 1.
            if (k == 0 && across_.first[ox] > 0 && target_[x] == ox - 1 && near_[x] > 0.0f) {
                far_[x] = share;  // the second part of a pixel across the edge
            } else {
                target_[x] = ox;
                near_[x] = share;
            }
        }
    shrunk_.resize(static_cast<std::size_t>(w_) * 4);
    acc_[0].assign(static_cast<std::size_t>(w_) * 4, 0.0f);
    acc_[1].assign(static_cast<std::size_t>(w_) * 4, 0.0f);
}

void RowShrinker::addRow(const Uint8* src) {
    if (y_ >= sh_) return;
    std::fill(shrunk_.begin(), shrunk_.end(), 0.0f);
    float* out = shrunk_.data();
    for (int x = 0; x < sw_; ++x) {
        const Uint8* p = src + x * 4;
        const float a = p[3];
        const float r = p[0] * a, g = p[1] * a, b = p[2] * a;
        const std::size_t i = static_cast<std::size_t>(x);
        float* q = out + static_cast<std::size_t>(target_[i]) * 4;
        const float n = near_[i];
        q[0] += n * r, q[1] += n * g, q[2] += n * b, q[3] += n * a;
        if (const float f = far_[i]; f > 0.0f) q[4] += f * r, q[5] += f * g, q[6] += f * b, q[7] += f * a;
    }
    // A source row lies under at most two output rows, the unfinished one
    // and the next.
    for (int oy = outRow_; oy < h_ && oy <= outRow_ + 1 && down_.first[oy] <= y_; ++oy) {
        const int t = y_ - down_.first[oy];
        if (t >= down_.count[oy]) continue;
        const float wy = down_.weight[static_cast<std::size_t>(down_.offset[oy] + t)];
        std::vector<float>& acc = acc_[oy % 2];
        for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += wy * shrunk_[i];
    }
    // An output row is complete once its last source row is in. Going from 5 rows to 2, source row
    // 2 finishes output row 0 after also starting output row 1.
    while (outRow_ < h_ && down_.first[outRow_] + down_.count[outRow_] - 1 <= y_) {
        finishRow(outRow_, acc_[outRow_ % 2]);
        ++outRow_;
    }
    ++y_;
}

void RowShrinker::finishRow(int oy, std::vector<float>& acc) {
    const SDL_PixelFormat* pf = out_->format;
    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out_->pixels) + static_cast<std::ptrdiff_t>(oy) * out_->pitch);
    auto byte = [](float v) { return static_cast<Uint32>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    for (int ox = 0; ox < w_; ++ox) {
        const float* q = &acc[static_cast<std::size_t>(ox) * 4];
        // Dividing by the summed alpha undoes the premultiplying. An opaque red and a clear pixel
        // in equal shares give alpha 128 and still full red; a wholly clear area becomes zero
        // instead of dividing by zero.
        const float inv = q[3] > 0.0f ? 1.0f / q[3] : 0.0f;
        dst[ox] = (byte(q[0] * inv) << pf->Rshift) | (byte(q[1] * inv) << pf->Gshift) | (byte(q[2] * inv) << pf->Bshift) |
                  (byte(q[3]) << pf->Ashift);
    }
    // Two rows on uses the same buffer and must start from zero.
    std::fill(acc.begin(), acc.end(), 0.0f);
}

// The source is left to the caller, who also owns the surface returned.
SDL_Surface* shrinkSurface(SDL_Surface* source, int w, int h, Uint32 format) {
    // Read as RGBA bytes; a source in that form is read as it is.
    SDL_Surface* in = source->format->format == SDL_PIXELFORMAT_RGBA32
                          ? source
                          : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!in) return nullptr;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, std::clamp(w, 1, in->w), std::clamp(h, 1, in->h), 32, format);
    // finishRow writes whole 32-bit pixels with an alpha channel, so other formats are refused.
    if (!out || out->format->BytesPerPixel != 4 || !out->format->Amask) {
        if (out) SDL_FreeSurface(out);
        if (in != source) SDL_FreeSurface(in);
        return nullptr;
    }
    RowShrinker shrink(in->w, in->h, out);
    SDL_LockSurface(in);
    for (int y = 0; y < in->h; ++y) shrink.addRow(static_cast<const Uint8*>(in->pixels) + static_cast<std::ptrdiff_t>(y) * in->pitch);
    SDL_UnlockSurface(in);
    if (in != source) SDL_FreeSurface(in);
    return out;
}

}  // namespace engine::sdl
