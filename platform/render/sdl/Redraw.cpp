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

bool Redraw::lockArea(const SDL_Rect& rect, const SDL_Rect* clip, SDL_Rect& area) {
    // What SDL has queued lands first.
    SDL_RenderFlush(renderer_);
    const SDL_Rect view{0, 0, w_, h_};
    if (!SDL_IntersectRect(&rect, clip ? clip : &view, &area)) return false;
    area.x += origin_.x, area.y += origin_.y;
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&area, &all, &area)) return false;
    return !SDL_MUSTLOCK(surface_) || SDL_LockSurface(surface_) == 0;
}

void Redraw::unlock() {
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

void Redraw::blendFill(const SDL_Rect& rect, SDL_Color c, const SDL_Rect* clip) {
    SDL_Rect area;
    if (!lockArea(rect, clip, area)) return;
    blending::fill(surface_, area, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255), c.a);
    unlock();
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
        blending::scale(native->pixels, again.pixels, scratch_);
        blending::findShown(again.pixels, again.shown);
        return &again;
    }
    if (blendsHere() && tw == w && th == h) {
        // A sprite's texture carries its pixels as read (SpriteCache): taken
        // as they are, shared, with no read-back.
        const auto* own = static_cast<const blending::Pixels*>(SDL_GetTextureUserData(texture));
        if (own && own->surface->w == w && own->surface->h == h &&
            own->surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            ++own->surface->refcount;
            copy.pixels = own->surface;
            copy.shown = own->shown;
            return &copy;
        }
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
        blending::findShown(copy.pixels, copy.shown);
    }
    return &copy;
}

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
    const SDL_Point from{sx + (inside.x - area.x), sy + (inside.y - area.y)};
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    if (scaled) {
        blending::scaledImage(surface_, inside, image, {op.rect.w, op.rect.h}, from, op.tint, op.blend, scratch_);
    } else {
        // The copy this image is, for which of its groups are clear.
        const auto it = copies_.find(CopyKey{op.texture, op.rect.w, op.rect.h});
        const bool mine = it != copies_.end() && it->second.pixels == image;
        blending::image(surface_, inside, image, from, op.tint, op.blend, mine ? &it->second.shown : nullptr);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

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
    blending::turned(surface_, origin_, area, image, op.rect, op.angle, op.flip, op.tint);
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
        lastUnder_ = last_;
        underValid_ = true;
    }
    const std::vector<SDL_Rect> frameRects = rects_;
    Whole why = underValid_ ? Whole::kNot : Whole::kAsked;
    if (underValid_) {
        match(below_, lastUnder_);
        changedRects(below_, lastUnder_, {0, 0}, why);
    }
    // Drawn whole, the picture under needs no copy of the last one first.
    if (fromPicture && why == Whole::kNot) {
        SDL_RenderFlush(renderer_);
        SDL_Rect view{origin_.x, origin_.y, w_, h_};
        const SDL_Rect all{0, 0, surface_->w, surface_->h};
        if (SDL_IntersectRect(&view, &all, &view)) {
            if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
                underValid_ = false;
                rects_ = frameRects;
                return false;
            }
            for (int y = view.y; y < view.y + view.h; ++y)
                std::memcpy(static_cast<Uint8*>(under_->pixels) + static_cast<std::ptrdiff_t>(y) * under_->pitch + view.x * 4,
                            static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                                view.x * 4,
                            static_cast<std::size_t>(view.w) * 4);
            if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        }
        // The last picture shows the front end's layers too.
        const SDL_Rect inView{0, 0, w_, h_};
        for (const SDL_Rect& r : layerRects_) {
            SDL_Rect in{};
            if (SDL_IntersectRect(&r, &inView, &in)) rects_.push_back(in);
        }
        mergeRects();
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

// The veil's blend, as blendFill's, from the picture under it.
void Redraw::veilFrom(SDL_Color c, const SDL_Rect& r) {
    SDL_Rect area;
    if (!lockArea(r, nullptr, area)) return;
    blending::fill(surface_, area, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255), c.a, under_);
    unlock();
}

void Redraw::copyUnder(const SDL_Rect& r) {
    SDL_Rect area;
    if (!lockArea(r, nullptr, area)) return;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                        static_cast<std::ptrdiff_t>(area.x) * 4,
                    static_cast<const Uint8*>(under_->pixels) + static_cast<std::ptrdiff_t>(y) * under_->pitch +
                        static_cast<std::ptrdiff_t>(area.x) * 4,
                    static_cast<std::size_t>(area.w) * 4);
    unlock();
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
