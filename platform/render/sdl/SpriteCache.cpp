#include "platform/render/sdl/SpriteCache.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <ostream>

#include <SDL_image.h>

#include "platform/engine/Names.h"
#include "platform/render/sdl/PngStream.h"
#include "platform/render/sdl/Shrink.h"

namespace engine::sdl {

namespace {
constexpr int kPlaceholderCells = 4;  // checks along each side
constexpr int kCellPixels = 8;
// Loaded images keep this much more resolution than drawn, so that a
// button's press scale or a little zoom stays sharp.
constexpr float kHeadroom = 1.25f;
// A view that grows by more than this loads the images again, finer.
constexpr float kReloadGain = 1.25f;
// Images read at once on threads of their own, at most: a few large ones
// are most of the work of a new screen, so each may have a thread.
constexpr unsigned kMaxLoaders = 4;
// The renderers' own pixel format: textures in it are drawn without a
// conversion (and SDL's GL renderer needs one shader for all of them).
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Color averageColour(SDL_Surface* s) {
    // Every other pixel of every other row is plenty for a tint.
    double r = 0, g = 0, b = 0, weight = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y += 2) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x += 2) {
            Uint8 pr, pg, pb, pa;
            SDL_GetRGBA(row[x], s->format, &pr, &pg, &pb, &pa);
            const double a = pa / 255.0;
            r += pr * a, g += pg * a, b += pb * a, weight += a;
        }
    }
    SDL_UnlockSurface(s);
    if (weight <= 0.0) return {255, 255, 255, 255};
    return {static_cast<Uint8>(r / weight), static_cast<Uint8>(g / weight), static_cast<Uint8>(b / weight), 255};
}
bool allOpaque(SDL_Surface* s) {
    bool opaque = true;
    SDL_LockSurface(s);
    for (int y = 0; opaque && y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque && s->format->Amask != 0;
}
// Whether every pixel is the same; colour: that pixel.
bool allSame(SDL_Surface* s, SDL_Color& colour) {
    if (s->w <= 0 || s->h <= 0 || s->format->BytesPerPixel != 4) return false;
    SDL_LockSurface(s);
    const Uint32 first = *static_cast<const Uint32*>(s->pixels);
    bool same = true;
    for (int y = 0; same && y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] != first) {
                same = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    if (same) SDL_GetRGBA(first, s->format, &colour.r, &colour.g, &colour.b, &colour.a);
    return same;
}
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path folder, float imagePixelsPerUnit,
                         std::ostream& warnings)
    : renderer_(renderer),
      folder_(std::move(folder)),
      imagePpu_(imagePixelsPerUnit),
      loadPpu_(imagePixelsPerUnit),
      warnings_(warnings) {}

void SpriteCache::drawnBySoftware(bool software) {
    software_ = software;
    scaleMode_ = software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    clear();
}

SpriteCache::~SpriteCache() {
    clear();
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

void SpriteCache::clear() {
    for (auto& [id, e] : entries_)
        if (!e.placeholder) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

void SpriteCache::drawnAt(float ppu) {
    const float wanted = loadResolution(imagePpu_, ppu, software_);
    // Reload only for a real gain, not for every pixel of a window drag.
    if (wanted > loadPpu_ * kReloadGain || entries_.empty()) {
        if (wanted != loadPpu_) clear();
        loadPpu_ = wanted;
    }
}

namespace {
// Reading, shrinking and converting an image touches no renderer, so it
// may run on any thread. k: the scale it loads at, at most 1.
SpriteCache::Decoded decodeImage(const std::filesystem::path& folder, const std::string& id, float k) {
    SpriteCache::Decoded d;
    // Scenes are checked on load; this holds for ids from anywhere else.
    if (!isPlainName(id)) {
        d.error = "not a plain sprite id";
        return d;
    }
    const std::filesystem::path file = folder / (id + ".png");
    SDL_Surface* out = nullptr;
    bool unsupported = true;
    // Shrunk while it is read, straight into the textures' format.
    if (k < 1.0f) out = loadPngShrunk(file, k, kTextureFormat, &d.error, &unsupported);
    if (!out && unsupported) {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) {
            d.error = "cannot load " + file.string() + " (" + SDL_GetError() + ")";
            return d;
        }
        if (k < 1.0f)
            out = shrinkSurface(s, std::max(1, static_cast<int>(std::lround(static_cast<float>(s->w) * k))),
                                std::max(1, static_cast<int>(std::lround(static_cast<float>(s->h) * k))), kTextureFormat);
        if (!out) out = s->format->format == kTextureFormat ? s : SDL_ConvertSurfaceFormat(s, kTextureFormat, 0);
        if (out != s) SDL_FreeSurface(s);
        if (!out) d.error = "cannot convert " + file.string() + " (" + SDL_GetError() + ")";
    }
    if (!out) return d;
    d.average = averageColour(out);
    d.opaque = allOpaque(out);
    d.flat = allSame(out, d.flatColour);
    d.surface = out;
    return d;
}

}  // namespace

SpriteCache::Decoded SpriteCache::decode(const std::string& id) const { return decodeImage(folder_, id, loadPpu_ / imagePpu_); }

SpriteCache::Decoded SpriteCache::Reader::operator()(const std::string& id) const { return decodeImage(folder, id, scale); }

void SpriteCache::adoptDecoded(const std::string& id, Decoded d, float loadPpu) {
    if (loadPpu == loadPpu_ && !entries_.count(id)) upload(id, d);
    else if (d.surface) SDL_FreeSurface(d.surface);
}

const SpriteCache::Entry& SpriteCache::upload(const std::string& id, Decoded d) {
    Entry e;
    e.average = d.average;
    e.opaque = d.opaque;
    e.flat = d.flat;
    e.flatColour = d.flatColour;
    if (d.surface) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, d.surface);
        if (!e.texture) d.error = std::string("cannot make a texture (") + SDL_GetError() + ")";
        if (e.texture && software_ && d.surface->format->format == kTextureFormat) {
            e.pixels = std::make_shared<blending::Pixels>(d.surface);
            SDL_SetTextureUserData(e.texture, e.pixels.get());
        } else {
            SDL_FreeSurface(d.surface);
        }
    }
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, scaleMode_);
    } else {
        warnings_ << "pullshot: sprite \"" << id << "\": " << d.error << "; drawing a placeholder\n";
        e.texture = placeholder();
        e.average = {255, 0, 255, 255};
        e.placeholder = true;
    }
    return entries_.emplace(id, e).first->second;
}

const SpriteCache::Entry& SpriteCache::get(const std::string& id) {
    if (auto it = entries_.find(id); it != entries_.end()) return it->second;
    return upload(id, decode(id));
}

namespace {
// The browser build has one thread: images are read as they are needed.
#ifdef __EMSCRIPTEN__
constexpr bool kLoaderThreads = false;
#else
constexpr bool kLoaderThreads = true;
#endif

// Reads images on up to kMaxLoaders threads into decoded, by index (without
// threads, at once).
std::vector<std::thread> startLoaders(const std::filesystem::path& folder, float k, const std::vector<std::string>& ids,
                                      std::vector<SpriteCache::Decoded>& decoded) {
    decoded.assign(ids.size(), {});
    if (!kLoaderThreads) {
        for (std::size_t i = 0; i < ids.size(); ++i) decoded[i] = decodeImage(folder, ids[i], k);
        return {};
    }
    const unsigned threads = std::min<unsigned>(
        {std::max(1u, std::thread::hardware_concurrency()), kMaxLoaders, static_cast<unsigned>(ids.size())});
    std::vector<std::thread> loaders;
    if (ids.empty()) return loaders;
    SpriteCache::holdPixelFormats();
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    for (unsigned t = 0; t < threads; ++t)
        loaders.emplace_back([&folder, k, &ids, &decoded, next] {
            for (std::size_t i; (i = next->fetch_add(1)) < ids.size();) decoded[i] = decodeImage(folder, ids[i], k);
        });
    return loaders;
}
}  // namespace

void SpriteCache::preload(const std::vector<std::string>& ids) {
    std::vector<std::string> missing;
    for (const std::string& id : ids)
        if (!entries_.count(id) && std::find(missing.begin(), missing.end(), id) == missing.end()) missing.push_back(id);
    // One by one as they are drawn, unless several threads can share them.
    if (!kLoaderThreads || missing.size() < 2 || std::thread::hardware_concurrency() < 2) return;
    std::vector<Decoded> decoded;
    for (std::thread& t : startLoaders(folder_, loadPpu_ / imagePpu_, missing, decoded)) t.join();
    for (std::size_t i = 0; i < missing.size(); ++i) upload(missing[i], decoded[i]);
}

void SpriteCache::holdPixelFormats() {
    // The formats the readers make surfaces in: the textures', the
    // shrinker's, and what PNGs load as. Held for the program's life.
    static const bool held = [] {
        for (const Uint32 f : {kTextureFormat, Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_RGB24}}) SDL_AllocFormat(f);
        return true;
    }();
    (void)held;
}

float SpriteCache::loadResolution(float imagePpu, float drawnPpu, bool software) {
    return std::fmin(imagePpu, drawnPpu * (software ? 1.0f : kHeadroom));
}

SpriteCache::Prefetch::Prefetch(std::filesystem::path folder, float imagePpu, float loadPpu, std::vector<std::string> ids)
    : folder_(std::move(folder)), loadPpu_(loadPpu), ids_(std::move(ids)) {
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    // The threads read folder_ and ids_ and fill decoded_: all kept here
    // until they are joined.
    threads_ = startLoaders(folder_, loadPpu / imagePpu, ids_, decoded_);
}

SpriteCache::Prefetch::~Prefetch() {
    join();
    for (Decoded& d : decoded_)
        if (d.surface) SDL_FreeSurface(d.surface);
}

void SpriteCache::Prefetch::join() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void SpriteCache::adopt(Prefetch& p) {
    p.join();
    if (entries_.empty()) loadPpu_ = p.loadPpu_;
    for (std::size_t i = 0; i < p.ids_.size(); ++i) {
        Decoded& d = p.decoded_[i];
        if (p.loadPpu_ == loadPpu_ && !entries_.count(p.ids_[i])) upload(p.ids_[i], d);
        else if (d.surface) SDL_FreeSurface(d.surface);
        d.surface = nullptr;
    }
}

SDL_Texture* SpriteCache::placeholder() {
    if (placeholder_) return placeholder_;
    const int side = kPlaceholderCells * kCellPixels;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, kTextureFormat);
    if (!s) return nullptr;
    for (int cy = 0; cy < kPlaceholderCells; ++cy)
        for (int cx = 0; cx < kPlaceholderCells; ++cx) {
            const SDL_Rect cell{cx * kCellPixels, cy * kCellPixels, kCellPixels, kCellPixels};
            const bool odd = (cx + cy) % 2 != 0;
            SDL_FillRect(s, &cell, odd ? SDL_MapRGBA(s->format, 255, 0, 255, 255) : SDL_MapRGBA(s->format, 24, 24, 24, 255));
        }
    placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    return placeholder_;
}

}  // namespace engine::sdl
