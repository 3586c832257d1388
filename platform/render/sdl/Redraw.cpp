#include "platform/render/sdl/Redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace engine::sdl {

namespace {
constexpr double kWholeShare = 0.6;       // changed rectangles covering more of the view than this: draw it all
constexpr std::uint64_t kCopyFrames = 120;  // a scaled copy not drawn for this many frames is dropped
constexpr std::int64_t kUniteSlack = 64 * 64;  // pixels two overlapping rectangles' box may add and still be united
constexpr int kCutRounds = 8;                 // rounds of merging that may cut a rectangle

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool plain(const DrawOp& op) { return op.angle == 0.0 && op.flip == 0; }
}  // namespace

Redraw::~Redraw() {
    if (underRenderer_) SDL_DestroyRenderer(underRenderer_);
    if (under_) SDL_FreeSurface(under_);
    for (auto& [key, copy] : copies_) {
        if (copy.texture) SDL_DestroyTexture(copy.texture);
        if (copy.pixels) SDL_FreeSurface(copy.pixels);
    }
}

bool Redraw::blendsHere() const {
    return surface_ && (surface_->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                        surface_->format->format == SDL_PIXELFORMAT_RGB888);
}

void Redraw::draw(DrawList& frame, int w, int h, bool whole, const std::function<void()>& layers) {
    ++frameNumber_;
    stats_ = {};
    if (w != w_ || h != h_) {
        // The sprites' textures are made again at a new size.
        for (auto& [key, copy] : copies_) {
            if (copy.texture) SDL_DestroyTexture(copy.texture);
            if (copy.pixels) SDL_FreeSurface(copy.pixels);
        }
        copies_.clear();
        valid_ = false;
        underValid_ = false;
    }
    w_ = w, h_ = h;
    whole = whole || !keep_ || !valid_ || wholeAlways_;
    Whole why = whole ? Whole::kAsked : Whole::kNot;
    if (keep_) {
        markPrescaled(frame);
        const SDL_Point moved{frame.shift().x - last_.shift().x, frame.shift().y - last_.shift().y};
        if (!whole) changedRects(frame, last_, moved, why);
        if (why == Whole::kNot && (moved.x != 0 || moved.y != 0)) {
            // Moved pixels are blended here only (SDL's turned and scaled
            // blits are not the same pixels moved).
            if (!blendsHere() || std::abs(moved.x) >= w || std::abs(moved.y) >= h) {
                why = Whole::kMove;
            } else {
                movePicture(moved);
                stats_.moved = moved;
            }
        }
        whole = why != Whole::kNot;
    }
    stats_.why = why;
    std::vector<DrawOp>& ops = frame.ops();
    // Scaled copies are made before any clip is set.
    for (const DrawOp& op : ops) {
        if (!op.prescaled) continue;
        bool drawn = whole;
        for (std::size_t r = 0; !drawn && r < rects_.size(); ++r) drawn = overlap(op.bounds, rects_[r]);
        if (drawn) copyAt(op.texture, op.rect.w, op.rect.h);
    }
    int split = -1, veil = -1;
    // Not while the picture moves with the camera: moving the picture under
    // too costs more than drawing the board again where the confetti were.
    if (keep_ && !wholeAlways_ && blendsHere() && stats_.moved.x == 0 && stats_.moved.y == 0) {
        veil = veilOf(frame);
        split = veil >= 0 ? veil : frame.top() > 0 && frame.top() < ops.size() ? static_cast<int>(frame.top()) : -1;
    }
    if (split < 0) underValid_ = false;
    if (split >= 0 && drawUnder(frame, static_cast<std::size_t>(split))) {
        // Made from the picture under (the veil blended over it once), then
        // what lies over it.
        stats_.fromUnder = true;
        const std::size_t above = static_cast<std::size_t>(split) + (veil >= 0 ? 1 : 0);
        auto over = [&](const SDL_Rect* clip) {
            const SDL_Rect area = clip ? *clip : SDL_Rect{0, 0, w, h};
            if (veil >= 0)
                veilFrom(ops[static_cast<std::size_t>(veil)].colour, area);
            else
                copyUnder(area);
            for (std::size_t j = above; j < ops.size(); ++j)
                if (!clip || overlap(ops[j].bounds, *clip)) drawOp(frame, ops[j], clip);
            layers();
        };
        if (whole) {
            stats_.whole = true;
            stats_.pixels = static_cast<std::int64_t>(w) * h;
            over(nullptr);
        } else {
            for (const SDL_Rect& r : rects_) {
                SDL_RenderSetClipRect(renderer_, &r);
                over(&r);
                stats_.pixels += static_cast<std::int64_t>(r.w) * r.h;
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
            stats_.rectangles = static_cast<int>(rects_.size());
        }
    } else if (whole) {
        stats_.whole = true;
        stats_.pixels = static_cast<std::int64_t>(w) * h;
        for (const DrawOp& op : ops) drawOp(frame, op, nullptr);
        layers();
    } else {
        for (const SDL_Rect& r : rects_) {
            SDL_RenderSetClipRect(renderer_, &r);
            for (const DrawOp& op : ops)
                if (overlap(op.bounds, r)) drawOp(frame, op, &r);
            layers();
            stats_.pixels += static_cast<std::int64_t>(r.w) * r.h;
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        stats_.rectangles = static_cast<int>(rects_.size());
    }
    last_.swap(frame);
    valid_ = keep_;
    if (frameNumber_ % kCopyFrames == 0) sweepCopies();
}

void Redraw::match(const DrawList& frame, const DrawList& last) {
    // Match this frame's things to the last frame's by key; a key seen
    // twice in a frame matches once.
    lastKeys_.clear();
    for (std::size_t i = 0; i < last.ops().size(); ++i)
        lastKeys_.emplace_back(last.ops()[i].key, static_cast<std::uint32_t>(i));
    std::sort(lastKeys_.begin(), lastKeys_.end());
    lastUsed_.assign(last.ops().size(), 0);
    const std::vector<DrawOp>& ops = frame.ops();
    matched_.assign(ops.size(), -1);
    for (std::size_t j = 0; j < ops.size(); ++j) {
        auto it = std::lower_bound(lastKeys_.begin(), lastKeys_.end(), std::make_pair(ops[j].key, std::uint32_t{0}));
        for (; it != lastKeys_.end() && it->first == ops[j].key; ++it)
            if (!lastUsed_[it->second]) {
                lastUsed_[it->second] = 1;
                matched_[j] = static_cast<int>(it->second);
                break;
            }
    }
}

void Redraw::markPrescaled(DrawList& frame) {
    match(frame, last_);
    std::vector<DrawOp>& ops = frame.ops();
    const bool here = blendsHere();
    for (std::size_t j = 0; j < ops.size(); ++j) {
        DrawOp& op = ops[j];
        if (op.kind != DrawOp::kImage || !plain(op)) continue;
        int tw = 0, th = 0;
        SDL_QueryTexture(op.texture, nullptr, nullptr, &tw, &th);
        if (matched_[j] >= 0) {
            const DrawOp& before = last_.ops()[static_cast<std::size_t>(matched_[j])];
            op.kept = before.kind == DrawOp::kImage && before.texture == op.texture && plain(before) &&
                      before.rect.w == op.rect.w && before.rect.h == op.rect.h;
        }
        // Blended here, an image draws the same pixels kept or not; for SDL,
        // a scaled one is drawn from its copy once it keeps its size.
        if (!here && (tw != op.rect.w || th != op.rect.h)) op.prescaled = op.kept;
    }
}

void Redraw::changedRects(const DrawList& frame, const DrawList& last, SDL_Point d, Whole& why) {
    rects_.clear();
    const SDL_Rect view{0, 0, w_, h_};
    const bool moved = d.x != 0 || d.y != 0;
    // Where the last frame's pixels of a rectangle lie once the picture is
    // moved.
    auto lastAt = [&](const SDL_Rect& r) {
        SDL_Rect at{r.x + d.x, r.y + d.y, r.w, r.h}, in{};
        if (!SDL_IntersectRect(&at, &view, &in)) return SDL_Rect{};
        return in;
    };
    const std::vector<DrawOp>& ops = frame.ops();
    int lastSame = -1;
    for (std::size_t j = 0; j < ops.size(); ++j) {
        const DrawOp& op = ops[j];
        if (matched_[j] < 0) {
            rects_.push_back(op.bounds);
            continue;
        }
        const DrawOp& before = last.ops()[static_cast<std::size_t>(matched_[j])];
        bool same = false;
        if (op.moves != before.moves) {
            same = false;
        } else if (op.kind == DrawOp::kRibbon) {
            same = !moved && before.kind == DrawOp::kRibbon && op.bounds.x == before.bounds.x &&
                   op.bounds.y == before.bounds.y && op.bounds.w == before.bounds.w && op.bounds.h == before.bounds.h &&
                   frame.sameRibbon(op, last, before);
        } else if (!moved) {
            same = op.sameAs(before);
        } else if (op.moves) {
            same = op.sameMoved(before, d.x, d.y);
        } else {
            // Still while the rest moved: its old pixels moved away, unless
            // it is one colour over the whole view (the background).
            same = op.kind == DrawOp::kFill && op.sameAs(before) && op.rect.x <= 0 && op.rect.y <= 0 &&
                   op.rect.x + op.rect.w >= w_ && op.rect.y + op.rect.h >= h_;
        }
        if (!same) {
            rects_.push_back(lastAt(before.bounds));
            rects_.push_back(op.bounds);
            continue;
        }
        // Unchanged things that swapped places change where they overlap.
        if (matched_[j] < lastSame) {
            why = Whole::kOrder;
            return;
        }
        lastSame = matched_[j];
    }
    for (std::size_t i = 0; i < last.ops().size(); ++i)
        if (!lastUsed_[i]) rects_.push_back(lastAt(last.ops()[i].bounds));
    if (moved) {
        // The front end's layers stay put; the strips the move uncovers
        // hold nothing of the last picture.
        for (const SDL_Rect& r : layerRects_) {
            rects_.push_back(lastAt(r));
            SDL_Rect in{};
            if (SDL_IntersectRect(&r, &view, &in)) rects_.push_back(in);
        }
        if (d.x > 0) rects_.push_back({0, 0, std::min(d.x, w_), h_});
        if (d.x < 0) rects_.push_back({std::max(0, w_ + d.x), 0, std::min(-d.x, w_), h_});
        if (d.y > 0) rects_.push_back({0, 0, w_, std::min(d.y, h_)});
        if (d.y < 0) rects_.push_back({0, std::max(0, h_ + d.y), w_, std::min(-d.y, h_)});
    }
    mergeRects();
    std::int64_t area = 0;
    for (const SDL_Rect& r : rects_) area += static_cast<std::int64_t>(r.w) * r.h;
    if (static_cast<double>(area) > kWholeShare * static_cast<double>(w_) * h_) why = Whole::kShare;
}

void Redraw::movePicture(SDL_Point d) {
    SDL_RenderFlush(renderer_);
    // The view within the picture.
    SDL_Rect view{origin_.x, origin_.y, w_, h_};
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&view, &all, &view)) return;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    const int x0 = view.x + std::max(0, d.x), x1 = view.x + view.w + std::min(0, d.x);
    const std::size_t bytes = static_cast<std::size_t>(std::max(0, x1 - x0)) * 4;
    auto row = [&](int y) { return static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch; };
    auto moveRow = [&](int y) {
        std::memmove(row(y) + static_cast<std::ptrdiff_t>(x0) * 4, row(y - d.y) + static_cast<std::ptrdiff_t>(x0 - d.x) * 4,
                     bytes);
    };
    // Rows are taken before they are written over.
    if (bytes > 0) {
        if (d.y > 0)
            for (int y = view.y + view.h - 1; y >= view.y + d.y; --y) moveRow(y);
        else
            for (int y = view.y; y < view.y + view.h + d.y; ++y) moveRow(y);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void Redraw::mergeRects() {
    rects_.erase(std::remove_if(rects_.begin(), rects_.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
                 rects_.end());
    // Until no two overlap: nothing is drawn twice. Two that overlap are
    // united into their box, unless that box is much more than the two
    // (a strip a camera move uncovered crossing the banner or another
    // strip): then the smaller is cut around the larger. Cutting needs
    // images blended here, each pixel on its own; for SDL's blits, a
    // thing drawn whole must lie in one rectangle, so those are united
    // only, as are all after a few rounds of cutting.
    const bool cut = blendsHere();
    auto area = [](const SDL_Rect& r) { return static_cast<std::int64_t>(r.w) * r.h; };
    int rounds = 0;
    bool merged = true;
    while (merged) {
        merged = false;
        ++rounds;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size();) {
                if (!overlap(rects_[i], rects_[j])) {
                    ++j;
                    continue;
                }
                merged = true;
                const SDL_Rect both = unite(rects_[i], rects_[j]);
                if (!cut || rounds > kCutRounds || area(both) <= area(rects_[i]) + area(rects_[j]) + kUniteSlack) {
                    rects_[i] = both;
                    rects_[j] = rects_.back();
                    rects_.pop_back();
                    continue;
                }
                const bool iSmaller = area(rects_[i]) < area(rects_[j]);
                const std::size_t small = iSmaller ? i : j;
                const SDL_Rect s = rects_[small], big = rects_[iSmaller ? j : i];
                // What of s lies above, below, left and right of big.
                SDL_Rect pieces[4];
                int n = 0;
                const int y0 = std::max(s.y, big.y), y1 = std::min(s.y + s.h, big.y + big.h);
                if (big.y > s.y) pieces[n++] = {s.x, s.y, s.w, big.y - s.y};
                if (s.y + s.h > big.y + big.h) pieces[n++] = {s.x, big.y + big.h, s.w, s.y + s.h - big.y - big.h};
                if (big.x > s.x) pieces[n++] = {s.x, y0, big.x - s.x, y1 - y0};
                if (s.x + s.w > big.x + big.w) pieces[n++] = {big.x + big.w, y0, s.x + s.w - big.x - big.w, y1 - y0};
                // n > 0: s does not lie inside big, or their box would be big.
                rects_[small] = pieces[0];
                for (int k = 1; k < n; ++k) rects_.push_back(pieces[k]);
                if (iSmaller) j = i + 1;  // rects_[i] changed: its overlaps are looked for again
                else ++j;
            }
    }
}

void Redraw::drawOp(const DrawList& list, const DrawOp& op, const SDL_Rect* clip) {
    ++stats_.ops;
    if (drawingUnder_) {
        // On the picture under the veil: SDL draws through that picture's
        // own renderer, at once (the blending here writes its pixels).
        if (op.kind == DrawOp::kFill && op.colour.a == 255) {
            SDL_SetRenderDrawBlendMode(underRenderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(underRenderer_, op.colour.r, op.colour.g, op.colour.b, 255);
            SDL_RenderFillRect(underRenderer_, &op.rect);
            SDL_RenderFlush(underRenderer_);
            return;
        }
        if (op.kind == DrawOp::kRibbon) {
            SDL_RenderGeometry(underRenderer_, nullptr, list.vertices().data() + op.first, static_cast<int>(op.vertexCount),
                               list.indices().data() + op.firstIndex, static_cast<int>(op.indexCount));
            SDL_RenderFlush(underRenderer_);
            return;
        }
    }
    switch (op.kind) {
        case DrawOp::kFill:
            if (op.colour.a == 255 && blendsHere()) {
                fillHere(op.rect, op.colour, clip);
                return;
            }
            if (op.colour.a == 255) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, op.colour.r, op.colour.g, op.colour.b, 255);
                SDL_RenderFillRect(renderer_, &op.rect);
            } else if (surface_ && surface_->format->BytesPerPixel == 4) {
                blendFill(op.rect, op.colour, clip);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
                SDL_RenderFillRect(renderer_, &op.rect);
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        case DrawOp::kImage: {
            SDL_Texture* t = op.texture;
            if (blendsHere()) {
                int tw = 0, th = 0;
                SDL_QueryTexture(op.texture, nullptr, nullptr, &tw, &th);
                const bool native = tw == op.rect.w && th == op.rect.h;
                if (!plain(op)) {
                    if (Copy* copy = copyAt(op.texture, tw, th); copy && copy->pixels) {
                        blendTurned(copy->pixels, op, clip);
                        return;
                    }
                } else if (native || op.kept || copies_.count(CopyKey{op.texture, op.rect.w, op.rect.h}) != 0) {
                    // Kept at this size, or first drawn at a size it has
                    // a copy at (a stage played again): the copy's pixels.
                    if (Copy* copy = copyAt(op.texture, op.rect.w, op.rect.h); copy && copy->pixels) {
                        blendImage(copy->pixels, op, clip);
                        return;
                    }
                } else if (Copy* copy = copyAt(op.texture, tw, th); copy && copy->pixels) {
                    // Changing size (easing, springing): sampled straight
                    // from the texture's pixels, the same pixels a kept
                    // copy has.
                    blendImage(copy->pixels, op, clip, true);
                    return;
                }
            }
            if (drawingUnder_) {
                // A texture is its renderer's only.
                underFailed_ = true;
                return;
            }
            if (op.prescaled) {
                if (Copy* copy = copyAt(op.texture, op.rect.w, op.rect.h)) {
                    if (copy->pixels) {
                        blendImage(copy->pixels, op, clip);
                        return;
                    }
                    if (copy->texture) t = copy->texture;
                }
            }
            SDL_SetTextureColorMod(t, static_cast<Uint8>(op.tint >> 24), static_cast<Uint8>(op.tint >> 16),
                                   static_cast<Uint8>(op.tint >> 8));
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(op.tint));
            SDL_SetTextureBlendMode(t, op.blend);
            // Unturned, unmirrored images take the plain copy: the software
            // renderer turns every other one through a scratch image.
            if (plain(op))
                SDL_RenderCopy(renderer_, t, nullptr, &op.rect);
            else
                SDL_RenderCopyEx(renderer_, t, nullptr, &op.rect, op.angle, nullptr, static_cast<SDL_RendererFlip>(op.flip));
            return;
        }
        case DrawOp::kRibbon:
            SDL_RenderGeometry(renderer_, nullptr, list.vertices().data() + op.first, static_cast<int>(op.vertexCount),
                               list.indices().data() + op.firstIndex, static_cast<int>(op.indexCount));
            return;
    }
}

namespace {
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::uint16_t Words8 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint16_t Words16 __attribute__((vector_size(32)));

// Two pixels (`two`, the first in its low half) over the two at `dst`: the
// same sums as blendPixel, eight lanes at once. `alphaLanes` is 255 in each
// pixel's alpha lane, so the alpha comes out as src + dst x (1 - src).
inline void blendTwo(std::uint64_t two, Uint32* dst, bool tinted, const Words8& tint2, const Words8& alphaLanes) {
    Bytes8 sb, db;
    std::memcpy(&sb, &two, 8);
    std::memcpy(&db, dst, 8);
    Words8 s = __builtin_convertvector(sb, Words8);
    if (tinted) {
        s = s * tint2 + 128;
        s = (s + (s >> 8)) >> 8;
    }
#if defined(__clang__)
    const Words8 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
#else
    const Words8 alphaOf{3, 3, 3, 3, 7, 7, 7, 7};  // each lane's pixel's alpha
    const Words8 a = __builtin_shuffle(s, alphaOf);
#endif
    const Words8 v0 = s * (a | alphaLanes) + __builtin_convertvector(db, Words8) * (255 - a) + 128;
    const Words8 v = (v0 + (v0 >> 8)) >> 8;
    const Bytes8 out = __builtin_convertvector(v, Bytes8);
    std::memcpy(dst, &out, 8);
}
}  // namespace

// The blending loops take the wider vector unit where the processor has one
// (the same integer sums either way). Not under ThreadSanitizer: the clones
// are picked by a resolver that runs before its runtime is up, and crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PULLSHOT_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define PULLSHOT_WIDE_LOOP
#endif

void Redraw::blendFill(const SDL_Rect& rect, SDL_Color c, const SDL_Rect* clip) {
    // What SDL has queued lands first.
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    SDL_Rect area;
    if (!SDL_IntersectRect(&rect, clip ? clip : &view, &area)) return;
    area.x += origin_.x, area.y += origin_.y;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&area, &all, &area)) return;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    // Each channel d becomes (c * a + d * (255 - a)) / 255, rounded; two
    // channels at a time in the halves of a 32-bit word.
    const Uint32 s = SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255);
    const Uint32 a = c.a, ia = 255u - c.a;
    const Uint32 srb = (s & 0x00ff00ffu) * a + 0x00800080u, sag = ((s >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    // Four pixels at a time as sixteen 16-bit lanes, then two as eight,
    // the same sums.
    Words8 s2, ia2;
    Words16 s4, ia4;
    for (int k = 0; k < 16; ++k) {
        const Uint32 ch = (s >> (8 * (k % 4))) & 0xffu;
        s4[k] = static_cast<std::uint16_t>(ch * a + 128u);
        ia4[k] = static_cast<std::uint16_t>(ia);
        if (k < 8) s2[k] = s4[k], ia2[k] = ia4[k];
    }
    blendFillRows(area, s2, ia2, s4, ia4, srb, sag, ia);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

PULLSHOT_WIDE_LOOP
void Redraw::blendFillRows(const SDL_Rect& area, const Words8& s2, const Words8& ia2, const Words16& s4,
                           const Words16& ia4, Uint32 srb, Uint32 sag, Uint32 ia) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch) + area.x;
        int x = 0;
        for (; x + 4 <= area.w; x += 4) {
            Bytes16 d;
            std::memcpy(&d, row + x, sizeof d);
            Words16 v = __builtin_convertvector(d, Words16) * ia4 + s4;
            v = (v + (v >> 8)) >> 8;
            const Bytes16 out = __builtin_convertvector(v, Bytes16);
            std::memcpy(row + x, &out, sizeof out);
        }
        for (; x + 2 <= area.w; x += 2) {
            Bytes8 d;
            std::memcpy(&d, row + x, sizeof d);
            Words8 v = __builtin_convertvector(d, Words8) * ia2 + s2;
            v = (v + (v >> 8)) >> 8;
            const Bytes8 out = __builtin_convertvector(v, Bytes8);
            std::memcpy(row + x, &out, sizeof out);
        }
        for (; x < area.w; ++x) {
            const Uint32 d = row[x];
            Uint32 rb = (d & 0x00ff00ffu) * ia + srb;
            rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            Uint32 ag = ((d >> 8) & 0x00ff00ffu) * ia + sag;
            ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            row[x] = rb | ag;
        }
    }
}

Redraw::Copy* Redraw::copyAt(SDL_Texture* texture, int w, int h) {
    Copy& copy = copies_[CopyKey{texture, w, h}];
    copy.used = frameNumber_;
    if (copy.texture || copy.pixels) return &copy;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (blendsHere() && (tw != w || th != h)) {
        // Scaled here from the texture's own pixels, nearest to each
        // pixel's centre: SDL's scaled and modulated blit is its slow path.
        Copy* native = copyAt(texture, tw, th);
        Copy& again = copies_[CopyKey{texture, w, h}];  // the map may have grown
        if (!native || !native->pixels) return nullptr;
        again.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!again.pixels) return nullptr;
        scaleInto(native->pixels, again.pixels, w, h);
        return &again;
    }
    copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy.texture) return nullptr;
    SDL_Rect view, clip;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetRenderTarget(renderer_, copy.texture);
    // Copied as it is over the whole target: nothing to clear first.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    if (blendsHere()) {
        copy.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (copy.pixels &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, copy.pixels->pixels, copy.pixels->pitch) != 0) {
            SDL_FreeSurface(copy.pixels);
            copy.pixels = nullptr;
        }
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, &view);
    SDL_RenderSetClipRect(renderer_, SDL_RectEmpty(&clip) ? nullptr : &clip);
    if (copy.pixels) {
        SDL_DestroyTexture(copy.texture);
        copy.texture = nullptr;
    }
    return &copy;
}

namespace {
// One pixel of an image over one of the picture, both 0xAARRGGBB: the
// image's channels modulated by the tint's (0xRRGGBBAA), then each channel
// d of the picture becomes (s * a + d * (255 - a)) / 255 and its alpha
// (255 * a + d * (255 - a)) / 255, rounded.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128u + ((x + 128u) >> 8)) >> 8; }
inline Uint32 blendPixel(Uint32 s, Uint32 d, const std::uint16_t tint[4], bool tinted) {
    std::uint32_t b = s & 0xffu, g = (s >> 8) & 0xffu, r = (s >> 16) & 0xffu, a = s >> 24;
    if (tinted) b = div255(b * tint[0]), g = div255(g * tint[1]), r = div255(r * tint[2]), a = div255(a * tint[3]);
    const std::uint32_t ia = 255u - a;
    return div255(b * a + (d & 0xffu) * ia) | div255(g * a + ((d >> 8) & 0xffu) * ia) << 8 |
           div255(r * a + ((d >> 16) & 0xffu) * ia) << 16 | div255(255u * a + (d >> 24) * ia) << 24;
}
}  // namespace

PULLSHOT_WIDE_LOOP
void Redraw::scaleInto(const SDL_Surface* image, SDL_Surface* out, int w, int h) {
    const int tw = image->w, th = image->h;
    columns_.resize(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns_[static_cast<std::size_t>(x)] = static_cast<int>((2 * static_cast<std::int64_t>(x) + 1) * tw / (2 * w));
    for (int y = 0; y < h; ++y) {
        const int sy = static_cast<int>((2 * static_cast<std::int64_t>(y) + 1) * th / (2 * h));
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + sy * image->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) dst[x] = src[columns_[static_cast<std::size_t>(x)]];
    }
}

PULLSHOT_WIDE_LOOP
void Redraw::blendImage(const SDL_Surface* image, const DrawOp& op, const SDL_Rect* clip, bool scaled) {
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    SDL_Rect area;
    if (!SDL_IntersectRect(&op.rect, clip ? clip : &view, &area)) return;
    const int sx = area.x - op.rect.x, sy = area.y - op.rect.y;  // where in the image
    area.x += origin_.x, area.y += origin_.y;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&area, &all, &inside)) return;
    const int ox = sx + (inside.x - area.x), oy = sy + (inside.y - area.y);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    const bool tinted = op.tint != 0xffffffffu;
    // The tint in the pixels' byte order (blue, green, red, alpha).
    const std::uint16_t tint[4] = {static_cast<std::uint16_t>((op.tint >> 8) & 0xffu),
                                   static_cast<std::uint16_t>((op.tint >> 16) & 0xffu),
                                   static_cast<std::uint16_t>(op.tint >> 24), static_cast<std::uint16_t>(op.tint & 0xffu)};
    Words8 tint2, alphaLanes{};
    for (int k = 0; k < 8; ++k) tint2[k] = tint[k % 4];
    alphaLanes[3] = alphaLanes[7] = 255;
    Words16 tint4, alphaLanes4{};
    for (int k = 0; k < 16; ++k) tint4[k] = tint[k % 4];
    alphaLanes4[3] = alphaLanes4[7] = alphaLanes4[11] = alphaLanes4[15] = 255;
#if !defined(__clang__)
    const Words16 alphaOf4{3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
#endif
    if (scaled) {
        // Nearest to each pixel's centre, as scaleInto makes a copy: each row
        // of the image's pixels under this one gathered first.
        const int tw = image->w, w = op.rect.w;
        columns_.resize(static_cast<std::size_t>(inside.w));
        for (int x = 0; x < inside.w; ++x)
            columns_[static_cast<std::size_t>(x)] =
                static_cast<int>((2 * static_cast<std::int64_t>(ox + x) + 1) * tw / (2 * w));
        row_.resize(static_cast<std::size_t>(inside.w));
    }
    for (int y = 0; y < inside.h; ++y) {
        const Uint32* src;
        if (scaled) {
            const int th = image->h, h = op.rect.h;
            const int ty = static_cast<int>((2 * static_cast<std::int64_t>(oy + y) + 1) * th / (2 * h));
            const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + ty * image->pitch);
            for (int x = 0; x < inside.w; ++x) row_[static_cast<std::size_t>(x)] = from[columns_[static_cast<std::size_t>(x)]];
            src = row_.data();
        } else {
            src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + (oy + y) * image->pitch) + ox;
        }
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + (inside.y + y) * surface_->pitch) +
                    inside.x;
        if (op.blend == SDL_BLENDMODE_NONE) {
            std::memcpy(dst, src, static_cast<std::size_t>(inside.w) * 4);
            continue;
        }
        int x = 0;
        // Four pixels at a time, then two, then one: the same sums.
        for (; x + 4 <= inside.w; x += 4) {
            std::uint64_t four[2];
            std::memcpy(four, src + x, 16);
            const std::uint64_t a01 = four[0] & 0xff000000ff000000ull, a23 = four[1] & 0xff000000ff000000ull;
            if ((a01 | a23) == 0) continue;  // all clear: the picture stays
            if (a01 == 0xff000000ff000000ull && a23 == 0xff000000ff000000ull && !tinted) {
                std::memcpy(dst + x, four, 16);  // all solid: the image's
                continue;
            }
            Bytes16 sb, db;
            std::memcpy(&sb, four, 16);
            std::memcpy(&db, dst + x, 16);
            Words16 s = __builtin_convertvector(sb, Words16);
            if (tinted) {
                s = s * tint4 + 128;
                s = (s + (s >> 8)) >> 8;
            }
#if defined(__clang__)
            const Words16 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
#else
            const Words16 a = __builtin_shuffle(s, alphaOf4);
#endif
            const Words16 v0 = s * (a | alphaLanes4) + __builtin_convertvector(db, Words16) * (255 - a) + 128;
            const Words16 v = (v0 + (v0 >> 8)) >> 8;
            const Bytes16 out = __builtin_convertvector(v, Bytes16);
            std::memcpy(dst + x, &out, 16);
        }
        for (; x + 2 <= inside.w; x += 2) {
            std::uint64_t two;
            std::memcpy(&two, src + x, 8);
            const std::uint64_t alphas = two & 0xff000000ff000000ull;
            if (alphas == 0) continue;  // both clear: the picture stays
            if (alphas == 0xff000000ff000000ull && !tinted) {
                std::memcpy(dst + x, &two, 8);  // both solid: the image's
                continue;
            }
            blendTwo(two, dst + x, tinted, tint2, alphaLanes);
        }
        for (; x < inside.w; ++x) dst[x] = blendPixel(src[x], dst[x], tint, tinted);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

PULLSHOT_WIDE_LOOP
void Redraw::blendTurned(const SDL_Surface* image, const DrawOp& op, const SDL_Rect* clip) {
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    SDL_Rect area;
    if (!SDL_IntersectRect(&op.bounds, clip ? clip : &view, &area)) return;
    SDL_Rect inside{area.x + origin_.x, area.y + origin_.y, area.w, area.h};
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&inside, &all, &inside)) return;
    area = {inside.x - origin_.x, inside.y - origin_.y, inside.w, inside.h};
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    const int tw = image->w, th = image->h;
    const float w = static_cast<float>(op.rect.w), h = static_cast<float>(op.rect.h);
    const bool mirrorX = (op.flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (op.flip & SDL_FLIP_VERTICAL) != 0;
    const bool tinted = op.tint != 0xffffffffu;
    const std::uint16_t tint[4] = {static_cast<std::uint16_t>((op.tint >> 8) & 0xffu),
                                   static_cast<std::uint16_t>((op.tint >> 16) & 0xffu),
                                   static_cast<std::uint16_t>(op.tint >> 24), static_cast<std::uint16_t>(op.tint & 0xffu)};
    // Each pixel's centre turned back about the box's centre (the angle is
    // clockwise on the screen) into the box, then scaled to the image's
    // pixels: a function of the pixel alone, whatever the clip.
    const float a = static_cast<float>(op.angle * std::numbers::pi / 180.0), c = std::cos(a), sn = std::sin(a);
    const float cx = static_cast<float>(op.rect.x) + 0.5f * w, cy = static_cast<float>(op.rect.y) + 0.5f * h;
    const float kx = static_cast<float>(tw) / w, ky = static_cast<float>(th) / h;
    // The image's pixel under view pixel x of a row, 0 (clear) outside it.
    auto sample = [&](float u0, float v0, int x) -> Uint32 {
        const float fx = static_cast<float>(x);
        const float u = fx * c + u0, v = v0 - fx * sn;
        if (!(u >= 0.0f && v >= 0.0f && u < w && v < h)) return 0;
        int sx = std::min(tw - 1, static_cast<int>(u * kx)), sy = std::min(th - 1, static_cast<int>(v * ky));
        if (mirrorX) sx = tw - 1 - sx;
        if (mirrorY) sy = th - 1 - sy;
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + sy * image->pitch)[sx];
    };
    Words8 tint2, alphaLanes{};
    for (int k = 0; k < 8; ++k) tint2[k] = tint[k % 4];
    alphaLanes[3] = alphaLanes[7] = 255;
#if !defined(__clang__)
#endif
    // Where u and v may lie inside the box along a row: u = x c + u0 and
    // v = v0 - x sn are linear in x. The span is widened by a pixel each way
    // and every pixel in it still tested, so it only skips pixels the test
    // would reject.
    auto span = [&](float u0, float v0, int& lo, int& hi) {
        float a0 = static_cast<float>(area.x), a1 = static_cast<float>(area.x + area.w);
        auto within = [&](float k, float base, float limit) {  // base + x k in [0, limit)
            if (std::fabs(k) < 1e-6f) {
                if (!(base >= -1.0f && base <= limit + 1.0f)) a1 = a0 - 1.0f;
                return;
            }
            float x0 = (0.0f - base) / k, x1 = (limit - base) / k;
            if (x0 > x1) std::swap(x0, x1);
            a0 = std::max(a0, x0 - 1.0f), a1 = std::min(a1, x1 + 2.0f);
        };
        within(c, u0, w);
        within(-sn, v0, h);
        lo = static_cast<int>(std::floor(std::max(a0, static_cast<float>(area.x))));
        hi = static_cast<int>(std::ceil(std::min(a1, static_cast<float>(area.x + area.w))));
        lo = std::max(lo, area.x), hi = std::min(hi, area.x + area.w);
    };
    for (int y = area.y; y < area.y + area.h; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float u0 = dy * sn + 0.5f * w + (0.5f - cx) * c, v0 = dy * c + 0.5f * h - (0.5f - cx) * sn;
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + (y + origin_.y) * surface_->pitch) +
                  origin_.x;
        int lo = 0, hi = 0;
        span(u0, v0, lo, hi);
        int x = lo;
        // Two pixels at a time, the same sums as blendPixel; a clear pixel
        // blends to the picture's own.
        for (; x + 2 <= hi; x += 2) {
            const Uint32 p0 = sample(u0, v0, x), p1 = sample(u0, v0, x + 1);
            if (((p0 | p1) >> 24) == 0) continue;
            const std::uint64_t two = std::uint64_t{p0} | (std::uint64_t{p1} << 32);
            blendTwo(two, d + x, tinted, tint2, alphaLanes);
        }
        for (; x < hi; ++x) {
            const Uint32 p = sample(u0, v0, x);
            if ((p >> 24) != 0) d[x] = blendPixel(p, d[x], tint, tinted);
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

int Redraw::veilOf(const DrawList& frame) const {
    // The topmost translucent fill over the whole view, under which
    // something is drawn (else there is nothing to keep under it).
    const std::vector<DrawOp>& ops = frame.ops();
    for (std::size_t j = ops.size(); j-- > 1;) {
        const DrawOp& op = ops[j];
        if (op.kind == DrawOp::kFill && op.colour.a < 255 && op.rect.x <= 0 && op.rect.y <= 0 &&
            op.rect.x + op.rect.w >= w_ && op.rect.y + op.rect.h >= h_)
            return static_cast<int>(j);
    }
    return -1;
}

bool Redraw::drawUnder(const DrawList& frame, std::size_t split) {
    if (!under_ || under_->w != surface_->w || under_->h != surface_->h || under_->format->format != surface_->format->format) {
        if (underRenderer_) SDL_DestroyRenderer(underRenderer_);
        if (under_) SDL_FreeSurface(under_);
        underRenderer_ = nullptr;
        under_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, surface_->format->format);
        if (under_) underRenderer_ = SDL_CreateSoftwareRenderer(under_);
        underValid_ = false;
        if (!under_ || !underRenderer_) return false;
    }
    below_ = frame;
    below_.ops().resize(split);
    // Made from the last picture, where that shows the last frame: then
    // only what differs from it is drawn again.
    const bool fromPicture = !underValid_ && valid_ && !wholeAlways_;
    if (fromPicture) {
        SDL_RenderFlush(renderer_);
        SDL_Rect view{origin_.x, origin_.y, w_, h_};
        const SDL_Rect all{0, 0, surface_->w, surface_->h};
        if (SDL_IntersectRect(&view, &all, &view)) {
            if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
            for (int y = view.y; y < view.y + view.h; ++y)
                std::memcpy(static_cast<Uint8*>(under_->pixels) + static_cast<std::ptrdiff_t>(y) * under_->pitch + view.x * 4,
                            static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                                view.x * 4,
                            static_cast<std::size_t>(view.w) * 4);
            if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        }
        lastUnder_ = last_;
        underValid_ = true;
    }
    const std::vector<SDL_Rect> frameRects = rects_;
    Whole why = underValid_ ? Whole::kNot : Whole::kAsked;
    if (underValid_) {
        match(below_, lastUnder_);
        changedRects(below_, lastUnder_, {0, 0}, why);
        if (fromPicture && why == Whole::kNot) {
            // The last picture shows the front end's layers too.
            const SDL_Rect view{0, 0, w_, h_};
            for (const SDL_Rect& r : layerRects_) {
                SDL_Rect in{};
                if (SDL_IntersectRect(&r, &view, &in)) rects_.push_back(in);
            }
            mergeRects();
        }
    }
    const SDL_Rect viewport{origin_.x, origin_.y, w_, h_};
    SDL_RenderSetViewport(underRenderer_, &viewport);
    std::swap(surface_, under_);
    drawingUnder_ = true;
    underFailed_ = false;
    if (why != Whole::kNot) {
        SDL_RenderSetClipRect(underRenderer_, nullptr);
        for (const DrawOp& op : below_.ops()) drawOp(below_, op, nullptr);
    } else {
        for (const SDL_Rect& r : rects_) {
            SDL_RenderSetClipRect(underRenderer_, &r);
            for (const DrawOp& op : below_.ops())
                if (overlap(op.bounds, r)) drawOp(below_, op, &r);
        }
        SDL_RenderSetClipRect(underRenderer_, nullptr);
    }
    drawingUnder_ = false;
    std::swap(surface_, under_);
    rects_ = frameRects;
    lastUnder_.swap(below_);
    underValid_ = !underFailed_;
    return underValid_;
}

void Redraw::sweepCopies() {
    // What the frame shows is kept, drawn this time or not.
    for (const DrawOp& op : last_.ops())
        if (op.kind == DrawOp::kImage)
            if (auto it = copies_.find(CopyKey{op.texture, op.rect.w, op.rect.h}); it != copies_.end())
                it->second.used = frameNumber_;
    for (auto it = copies_.begin(); it != copies_.end();)
        if (it->second.used + kCopyFrames < frameNumber_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
            it = copies_.erase(it);
        } else {
            ++it;
        }
}

// The veil's blend, as blendFill's, from the picture under it: each
// channel d of that picture becomes (c * a + d * (255 - a)) / 255, rounded,
// here sixteen 16-bit lanes (four pixels) at a time.
PULLSHOT_WIDE_LOOP
void Redraw::veilFrom(SDL_Color c, const SDL_Rect& r) {
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    SDL_Rect area;
    if (!SDL_IntersectRect(&r, &view, &area)) return;
    area.x += origin_.x, area.y += origin_.y;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&area, &all, &area)) return;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    const Uint32 s = SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255);
    const Uint32 a = c.a, ia = 255u - c.a;
    Words16 s4, ia4;
    std::uint16_t s1[4];
    for (int k = 0; k < 16; ++k) {
        const Uint32 ch = (s >> (8 * (k % 4))) & 0xffu;
        s4[k] = static_cast<std::uint16_t>(ch * a + 128u);
        ia4[k] = static_cast<std::uint16_t>(ia);
        if (k < 4) s1[k] = s4[k];
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(under_->pixels) + static_cast<std::ptrdiff_t>(y) * under_->pitch +
                            static_cast<std::ptrdiff_t>(area.x) * 4;
        Uint8* to = static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                    static_cast<std::ptrdiff_t>(area.x) * 4;
        int x = 0;
        for (; x + 4 <= area.w; x += 4) {
            Bytes16 d;
            std::memcpy(&d, from + x * 4, sizeof d);
            Words16 v = __builtin_convertvector(d, Words16) * ia4 + s4;
            v = (v + (v >> 8)) >> 8;
            const Bytes16 out = __builtin_convertvector(v, Bytes16);
            std::memcpy(to + x * 4, &out, sizeof out);
        }
        for (int b = x * 4; b < area.w * 4; ++b) {
            const Uint32 v = from[b] * ia + s1[b % 4];
            to[b] = static_cast<Uint8>((v + (v >> 8)) >> 8);
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void Redraw::copyUnder(const SDL_Rect& r) {
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    SDL_Rect area;
    if (!SDL_IntersectRect(&r, &view, &area)) return;
    area.x += origin_.x, area.y += origin_.y;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&area, &all, &area)) return;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                        static_cast<std::ptrdiff_t>(area.x) * 4,
                    static_cast<const Uint8*>(under_->pixels) + static_cast<std::ptrdiff_t>(y) * under_->pitch +
                        static_cast<std::ptrdiff_t>(area.x) * 4,
                    static_cast<std::size_t>(area.w) * 4);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void Redraw::fillHere(const SDL_Rect& rect, SDL_Color c, const SDL_Rect* clip) {
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    SDL_Rect area;
    if (!SDL_IntersectRect(&rect, clip ? clip : &view, &area) || !SDL_IntersectRect(&area, &view, &area)) return;
    area.x += origin_.x, area.y += origin_.y;
    // The pixel SDL's own opaque fill writes; the picture's clip is SDL's
    // renderer's, put back as it was.
    SDL_Rect kept;
    SDL_GetClipRect(surface_, &kept);
    SDL_SetClipRect(surface_, nullptr);
    SDL_FillRect(surface_, &area, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255));
    SDL_SetClipRect(surface_, &kept);
}

}  // namespace engine::sdl
