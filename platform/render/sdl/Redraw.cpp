#include "platform/render/sdl/Redraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>

namespace engine::sdl {

namespace {
constexpr double kWholeShare = 0.6;       // changed rectangles covering more of the view than this: draw it all
constexpr std::uint64_t kCopyFrames = 120;  // a scaled copy not drawn for this many frames is dropped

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
    }
    w_ = w, h_ = h;
    whole = whole || !keep_ || !valid_ || wholeAlways_;
    if (keep_) {
        markPrescaled(frame);
        if (!whole) changedRects(frame, whole);
    }
    std::vector<DrawOp>& ops = frame.ops();
    // Scaled copies are made before any clip is set.
    for (const DrawOp& op : ops) {
        if (!op.prescaled) continue;
        bool drawn = whole;
        for (std::size_t r = 0; !drawn && r < rects_.size(); ++r) drawn = overlap(op.bounds, rects_[r]);
        if (drawn) copyAt(op.texture, op.rect.w, op.rect.h);
    }
    if (whole) {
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

void Redraw::markPrescaled(DrawList& frame) {
    // Match this frame's things to the last frame's by key; a key seen
    // twice in a frame matches once.
    lastKeys_.clear();
    for (std::size_t i = 0; i < last_.ops().size(); ++i)
        lastKeys_.emplace_back(last_.ops()[i].key, static_cast<std::uint32_t>(i));
    std::sort(lastKeys_.begin(), lastKeys_.end());
    lastUsed_.assign(last_.ops().size(), 0);
    std::vector<DrawOp>& ops = frame.ops();
    matched_.assign(ops.size(), -1);
    const bool here = blendsHere();
    for (std::size_t j = 0; j < ops.size(); ++j) {
        auto it = std::lower_bound(lastKeys_.begin(), lastKeys_.end(), std::make_pair(ops[j].key, std::uint32_t{0}));
        for (; it != lastKeys_.end() && it->first == ops[j].key; ++it)
            if (!lastUsed_[it->second]) {
                lastUsed_[it->second] = 1;
                matched_[j] = static_cast<int>(it->second);
                break;
            }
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

void Redraw::changedRects(const DrawList& frame, bool& whole) {
    rects_.clear();
    const std::vector<DrawOp>& ops = frame.ops();
    int lastSame = -1;
    for (std::size_t j = 0; j < ops.size(); ++j) {
        const DrawOp& op = ops[j];
        if (matched_[j] < 0) {
            rects_.push_back(op.bounds);
            continue;
        }
        const DrawOp& before = last_.ops()[static_cast<std::size_t>(matched_[j])];
        const bool same = op.kind == DrawOp::kRibbon
                              ? before.kind == DrawOp::kRibbon && op.bounds.x == before.bounds.x &&
                                    op.bounds.y == before.bounds.y && op.bounds.w == before.bounds.w &&
                                    op.bounds.h == before.bounds.h && frame.sameRibbon(op, last_, before)
                              : op.sameAs(before);
        if (!same) {
            rects_.push_back(before.bounds);
            rects_.push_back(op.bounds);
            continue;
        }
        // Unchanged things that swapped places change where they overlap.
        if (matched_[j] < lastSame) {
            whole = true;
            return;
        }
        lastSame = matched_[j];
    }
    for (std::size_t i = 0; i < last_.ops().size(); ++i)
        if (!lastUsed_[i]) rects_.push_back(last_.ops()[i].bounds);
    mergeRects();
    std::int64_t area = 0;
    for (const SDL_Rect& r : rects_) area += static_cast<std::int64_t>(r.w) * r.h;
    if (static_cast<double>(area) > kWholeShare * static_cast<double>(w_) * h_) whole = true;
}

void Redraw::mergeRects() {
    rects_.erase(std::remove_if(rects_.begin(), rects_.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
                 rects_.end());
    // Until no two overlap: then a thing drawn whole lies in one of them,
    // and nothing is drawn twice.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size();) {
                if (overlap(rects_[i], rects_[j])) {
                    rects_[i] = unite(rects_[i], rects_[j]);
                    rects_[j] = rects_.back();
                    rects_.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
    }
}

void Redraw::drawOp(const DrawList& list, const DrawOp& op, const SDL_Rect* clip) {
    ++stats_.ops;
    switch (op.kind) {
        case DrawOp::kFill:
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
                } else if (native || op.kept) {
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
    blending::fill(surface_, area, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255), c.a);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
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

}  // namespace engine::sdl
