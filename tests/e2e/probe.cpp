// What the end-to-end test reads back from the game: a value of its saved
// store, and whether the game's window on the virtual display looks like a
// reference picture in a given part of the view.
//
//   pullshot_e2e_probe store FILE KEY
//       prints the value (the file must be a valid store)
//   pullshot_e2e_probe match SCREEN X Y W H REFERENCE X0,Y0,X1,Y1 [OUT.png]
//       SCREEN is the virtual display's framebuffer (Xvfb -fbdir, XWD);
//       X Y W H the window on it. Compares the window with REFERENCE (a
//       picture of the whole view, any size) over the world rectangle
//       X0,Y0 to X1,Y1 of a 9:16 view 14 units tall, and writes the
//       window to OUT.png. Exit 0 when they match.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/store/KeyValueStore.h"

namespace {

constexpr double kViewWidth = 14.0 * 9.0 / 16.0;  // world units
constexpr double kViewHeight = 14.0;
// Mean difference per channel (0..255) under which two pictures of the
// same screen count as the same: the window is drawn by the GPU's
// renderer, the reference by the software one.
constexpr double kMatchLimit = 14.0;

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * w + x]; }
};

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The part X Y W H of an XWD picture of 32-bit pixels.
bool readXwd(const std::string& file, int x0, int y0, int w, int h, Image& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) return error = file + ": not an XWD picture", false;
    const std::uint32_t headerSize = be32(&d[0]), width = be32(&d[16]), height = be32(&d[20]);
    const std::uint32_t byteOrder = be32(&d[28]), bpp = be32(&d[44]), stride = be32(&d[48]), ncolors = be32(&d[76]);
    if (bpp != 32) return error = file + ": expected 32 bits a pixel", false;
    const std::size_t base = headerSize + std::size_t{ncolors} * 12;
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || static_cast<std::uint32_t>(x0 + w) > width ||
        static_cast<std::uint32_t>(y0 + h) > height || base + std::size_t{stride} * height > d.size())
        return error = file + ": the window is not on the picture", false;
    out.w = w, out.h = h;
    out.argb.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &d[base + std::size_t{stride} * (y0 + y) + 4 * std::size_t(x0 + x)];
            const std::uint32_t v = byteOrder == 0 ? (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                                                         (std::uint32_t{p[1]} << 8) | p[0]
                                                   : be32(p);
            out.argb[static_cast<std::size_t>(y) * w + x] = 0xff000000u | (v & 0xffffffu);
        }
    return true;
}

bool readPng(const std::string& file, Image& out, std::string& error) {
    SDL_Surface* s = IMG_Load(file.c_str());
    SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (!c) return error = file + ": " + SDL_GetError(), false;
    out.w = c->w, out.h = c->h;
    out.argb.resize(static_cast<std::size_t>(c->w) * c->h);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out.argb[static_cast<std::size_t>(y) * c->w], static_cast<const char*>(c->pixels) + y * c->pitch,
                    static_cast<std::size_t>(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

bool writePng(const std::string& file, const Image& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(img.argb.data()), img.w, img.h, 32,
                                                        img.w * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    return ok;
}

// Mean per-channel difference over a world rectangle, each picture sampled
// at the same place of its own view.
double difference(const Image& a, const Image& b, double x0, double y0, double x1, double y1) {
    constexpr int kSamples = 64;  // along each side
    double sum = 0;
    int n = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i) {
            const double u = (std::min(x0, x1) + (std::fabs(x1 - x0) * (i + 0.5)) / kSamples + kViewWidth / 2) / kViewWidth;
            const double v = (kViewHeight / 2 - (std::min(y0, y1) + (std::fabs(y1 - y0) * (j + 0.5)) / kSamples)) / kViewHeight;
            auto pick = [&](const Image& img) {
                const int x = std::clamp(static_cast<int>(u * img.w), 0, img.w - 1);
                const int y = std::clamp(static_cast<int>(v * img.h), 0, img.h - 1);
                return img.at(x, y);
            };
            const std::uint32_t p = pick(a), q = pick(b);
            for (int shift : {16, 8, 0}) sum += std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
            n += 3;
        }
    return sum / n;
}

int usage() {
    std::cerr << "usage: pullshot_e2e_probe store FILE KEY\n"
                 "       pullshot_e2e_probe match SCREEN X Y W H REFERENCE X0,Y0,X1,Y1 [OUT.png]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 3 && a[0] == "store") {
        std::ifstream in(a[1], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const engine::StoreParseResult r = engine::parseStore(text);
        if (!r.valid) {
            std::cerr << a[1] << ": " << (text.empty() ? "missing or empty" : r.error) << "\n";
            return 1;
        }
        const auto it = r.values.find(a[2]);
        if (it == r.values.end()) {
            std::cerr << a[1] << ": no key " << a[2] << "\n";
            return 1;
        }
        std::cout << it->second << "\n";
        return 0;
    }
    if ((a.size() == 8 || a.size() == 9) && a[0] == "match") {
        double x0, y0, x1, y1;
        if (std::sscanf(a[7].c_str(), "%lf,%lf,%lf,%lf", &x0, &y0, &x1, &y1) != 4) return usage();
        Image window, reference;
        std::string error;
        if (!readXwd(a[1], std::stoi(a[2]), std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]), window, error) ||
            !readPng(a[6], reference, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        if (a.size() == 9 && !writePng(a[8], window)) std::cerr << "cannot write " << a[8] << "\n";
        const double d = difference(window, reference, x0, y0, x1, y1);
        std::cout << "difference " << d << (d < kMatchLimit ? " (match)" : " (no match)") << "\n";
        return d < kMatchLimit ? 0 : 1;
    }
    return usage();
}
