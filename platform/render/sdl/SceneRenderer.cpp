#include "platform/render/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpringScale.h"
#include "platform/render/SpriteRenderer.h"

namespace engine::sdl {

namespace {
enum Kind { kTrail = 0, kSprite = 1 };

constexpr float kSameShift = 0.01f;
constexpr float kOffViewSlack = 0.5f;  // pixels: a sprite that reaches no further into the view is off it  // pixels: sprites moved by this much alike moved together

// A sprite drawn away from its object's centre: the offset turns and
// scales with the object.
Pose offsetPose(Pose pose, Vec2 offset) {
    if (offset.x == 0.0f && offset.y == 0.0f) return pose;
    const float a = pose.rotation / kDegreesPerRadian;
    const Vec2 o{offset.x * pose.scale.x, offset.y * pose.scale.y};
    pose.position = pose.position + Vec2{o.x * std::cos(a) - o.y * std::sin(a), o.x * std::sin(a) + o.y * std::cos(a)};
    return pose;
}

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, const PoseHistory* poses)
    : renderer_(renderer), sprites_(sprites), poses_(poses) {}

bool SceneRenderer::onView(const SpriteRenderer& s, const Pose& pose, const Camera& camera, Vec2 viewSize) {
    const float ppu = camera.pixelsPerUnit(viewSize);
    const Vec2 centre = camera.worldToScreen(pose.position, viewSize);
    const float w = s.size.x * std::fabs(pose.scale.x) * ppu;
    const float h = s.size.y * std::fabs(pose.scale.y) * ppu;
    // Half the extent on each axis: the box itself when unturned (a top bar
    // parked just above the view is off it), else the circle around it.
    const bool turned = std::fmod(pose.rotation, 360.0f) != 0.0f;
    const float reachX = (turned ? 0.5f * std::sqrt(w * w + h * h) : 0.5f * w) - kOffViewSlack;
    const float reachY = (turned ? 0.5f * std::sqrt(w * w + h * h) : 0.5f * h) - kOffViewSlack;
    return w > 0.0f && h > 0.0f && centre.x + reachX > 0.0f && centre.y + reachY > 0.0f &&
           centre.x - reachX < viewSize.x && centre.y - reachY < viewSize.y;
}

std::vector<std::string> SceneRenderer::spritesOnView(Engine& engine, Vec2 viewSize) {
    std::vector<std::string> ids;
    const Camera* camera = engine.mainCamera();
    if (!camera) return ids;
    for (const GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const SpriteRenderer* s : o->getComponents<SpriteRenderer>())
            if (!s->sprite.id.empty() && onView(*s, worldPose(*o), *camera, viewSize)) ids.push_back(s->sprite.id);
    }
    return ids;
}

SceneRenderer::~SceneRenderer() {
    if (cache_) SDL_DestroyTexture(cache_);
}

void SceneRenderer::draw(Engine& engine, const SDL_Rect& view, SDL_Color background) {
    counts_ = {};
    ++pass_;
    drawn_.clear();
    drawnItem_.clear();
    const Vec2 viewSize{static_cast<float>(view.w), static_cast<float>(view.h)};
    Camera* camera = engine.mainCamera();
    if (camera) {
        if (!spriteType_) {
            spriteType_ = engine.registry().find("SpriteRenderer");
            trailType_ = engine.registry().find("TrailRenderer");
            springType_ = engine.registry().find("SpringScale");
        }
        gather(engine);
        const float ppu = camera->pixelsPerUnit(viewSize);
        sprites_.drawnAt(ppu);
        // What is on the view; the images not loaded yet load together
        // before drawing. Each sprite's image is looked up once a frame.
        visible_.clear();
        wanted_.clear();
        images_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            if (item.kind == kTrail) {
                visible_.push_back(i);
                images_.push_back(nullptr);
                continue;
            }
            const auto* s = static_cast<const SpriteRenderer*>(item.component);
            if (!onView(*s, item.pose, *camera, viewSize)) {
                ++counts_.culled;
                continue;
            }
            visible_.push_back(i);
            const SpriteCache::Entry* e = sprites_.find(s->sprite.id);
            images_.push_back(e);
            if (!e) wanted_.push_back(s->sprite.id);
        }
        if (!wanted_.empty()) sprites_.preload(wanted_);
        for (std::size_t k = 0; k < visible_.size(); ++k) {
            const std::size_t i = visible_[k];
            const Item& item = items_[i];
            if (item.kind == kTrail) {
                drawn_.push_back({});
                drawnItem_.push_back(i);
                continue;
            }
            // Loaded by the preload, or read now.
            const SpriteCache::Entry& image =
                images_[k] ? *images_[k] : sprites_.get(static_cast<const SpriteRenderer*>(item.component)->sprite.id);
            const Drawn d = place(item, image, camera->worldToScreen(item.pose.position, viewSize), ppu);
            if (!d.texture) continue;
            drawn_.push_back(d);
            drawnItem_.push_back(i);
        }
    }

    const std::size_t fromCache = useCache(view, background);
    if (fromCache == 0) fillOpaque({0, 0, view.w, view.h}, background);
    const double now = engine.time();
    for (std::size_t k = fromCache; k < drawn_.size(); ++k) {
        if (drawn_[k].texture) drawSprite(drawn_[k]);
        else drawTrail(items_[drawnItem_[k]], now, *camera, viewSize, camera->pixelsPerUnit(viewSize));
    }
    counts_.sprites = static_cast<int>(
        std::count_if(drawn_.begin(), drawn_.end(), [](const Drawn& d) { return d.texture != nullptr; }));
    counts_.cached = static_cast<int>(fromCache);
    trails_.sweep(pass_);
    springs_.sweep(pass_);
}

void SceneRenderer::gather(Engine& engine) {
    items_.clear();
    std::size_t sequence = 0;
    for (const GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        int spriteOrder = 0;
        bool posed = false;
        Pose pose;
        const SpringScale* spring = nullptr;
        for (const auto& c : o->components()) {
            const TypeInfo* t = &c->type();
            if (t == springType_) spring = static_cast<const SpringScale*>(c.get());
            if (t != spriteType_ && t != trailType_) continue;
            if (!posed) {
                pose = poses_ ? poses_->drawPose(*o) : worldPose(*o);
                posed = true;
            }
            if (t == spriteType_) {
                const auto* s = static_cast<const SpriteRenderer*>(c.get());
                spriteOrder = s->order;
                if (!s->sprite.id.empty())
                    items_.push_back({s->order, o->position().z, kSprite, sequence++, s, o, offsetPose(pose, s->offset)});
            } else {
                items_.push_back({0, o->position().z, kTrail, sequence++, c.get(), o, pose});
            }
        }
        // A trail lies just under its own object's sprite.
        for (auto it = items_.rbegin(); it != items_.rend() && it->object == o; ++it)
            if (it->kind == kTrail) it->order = spriteOrder;
        if (spring && posed) {
            springs_.apply(*o, *spring, pose, engine.time(), pass_);
            for (auto it = items_.rbegin(); it != items_.rend() && it->object == o; ++it) it->pose.scale = pose.scale;
        }
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.sequence < b.sequence;
    });
}

SceneRenderer::Drawn SceneRenderer::place(const Item& item, const SpriteCache::Entry& e, Vec2 centre, float ppu) {
    const auto* s = static_cast<const SpriteRenderer*>(item.component);
    Drawn d;
    d.texture = e.texture;
    d.opaque = e.opaque;
    const float w = s->size.x * std::fabs(item.pose.scale.x) * ppu;
    const float h = s->size.y * std::fabs(item.pose.scale.y) * ppu;
    d.dst = {centre.x - 0.5f * w, centre.y - 0.5f * h, w, h};
    if (item.pose.scale.x < 0.0f) d.flip |= SDL_FLIP_HORIZONTAL;
    if (item.pose.scale.y < 0.0f) d.flip |= SDL_FLIP_VERTICAL;
    // Screen y points down, so counter-clockwise world turns are negative here.
    d.angle = std::fmod(-static_cast<double>(item.pose.rotation), 360.0);
    d.tint = (Uint32{channel(s->color[0])} << 24) | (Uint32{channel(s->color[1])} << 16) |
             (Uint32{channel(s->color[2])} << 8) | channel(s->color[3]);
    return d;
}

void SceneRenderer::drawSprite(const Drawn& d) {
    SDL_SetTextureColorMod(d.texture, static_cast<Uint8>(d.tint >> 24), static_cast<Uint8>(d.tint >> 16),
                           static_cast<Uint8>(d.tint >> 8));
    SDL_SetTextureAlphaMod(d.texture, static_cast<Uint8>(d.tint));
    // Unturned, unmirrored sprites take the plain copy: the software
    // renderer turns every other one through a scratch image. An opaque
    // image drawn as it is needs no blending (a turned one does: its
    // corners are transparent).
    const bool plain = d.flip == SDL_FLIP_NONE && d.angle == 0.0;
    SDL_SetTextureBlendMode(d.texture,
                            plain && d.opaque && d.tint == 0xffffffffu ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (plain)
        SDL_RenderCopyF(renderer_, d.texture, nullptr, &d.dst);
    else
        SDL_RenderCopyExF(renderer_, d.texture, nullptr, &d.dst, d.angle, nullptr, static_cast<SDL_RendererFlip>(d.flip));
}

void SceneRenderer::fillOpaque(const SDL_Rect& rect, SDL_Color colour) {
    // Written, not blended: SDL's blended fill is its slow path.
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(renderer_, &mode);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
}

std::size_t SceneRenderer::sameRun(const std::vector<Drawn>& before, const std::vector<Drawn>& now, Vec2& shift) {
    shift = {};
    if (before.empty() || now.empty()) return 0;
    shift = {now[0].dst.x - before[0].dst.x, now[0].dst.y - before[0].dst.y};
    std::size_t k = 0;
    for (; k < before.size() && k < now.size(); ++k) {
        const Drawn& a = before[k];
        const Drawn& b = now[k];
        if (!b.texture || a.texture != b.texture || a.angle != b.angle || a.flip != b.flip || a.tint != b.tint ||
            a.dst.w != b.dst.w || a.dst.h != b.dst.h || std::fabs(b.dst.x - a.dst.x - shift.x) > kSameShift ||
            std::fabs(b.dst.y - a.dst.y - shift.y) > kSameShift)
            break;
    }
    return k;
}

std::size_t SceneRenderer::useCache(const SDL_Rect& view, SDL_Color background) {
    if (!cacheOn_) return 0;
    // The sprites that are drawn as they were in the last frame, bottom up,
    // all moved alike if the camera shakes.
    Vec2 settledShift{};
    const std::size_t still = sameRun(previous_, drawn_, settledShift);
    previous_ = drawn_;
    const bool sameView = cache_ && cacheW_ == view.w && cacheH_ == view.h && cacheBackground_.r == background.r &&
                          cacheBackground_.g == background.g && cacheBackground_.b == background.b;
    // The picture holds while its sprites are drawn again as they were, or
    // all moved alike (the camera shaking); once more have settled, it is
    // drawn again with them.
    Vec2 shift{};
    bool holds = sameView && !cached_.empty() && sameRun(cached_, drawn_, shift) == cached_.size();
    const bool moved = shift.x != 0.0f || shift.y != 0.0f;
    if (holds && still > cached_.size()) holds = false;
    if (!holds) {
        cached_.clear();
        if (still == 0) return 0;
        if (!sameView) {
            if (cache_) SDL_DestroyTexture(cache_);
            cache_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, view.w, view.h);
            cacheW_ = view.w, cacheH_ = view.h, cacheBackground_ = background;
            if (!cache_) return 0;
            SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        }
        SDL_SetRenderTarget(renderer_, cache_);
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer_);
        for (std::size_t k = 0; k < still; ++k) drawSprite(drawn_[k]);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, &view);
        cached_.assign(drawn_.begin(), drawn_.begin() + static_cast<std::ptrdiff_t>(still));
        shift = {};
    }
    SDL_Rect at{0, 0, view.w, view.h};
    if (holds && moved) {
        // The strip the picture leaves open is background.
        fillOpaque(at, background);
        at.x = static_cast<int>(std::lround(shift.x));
        at.y = static_cast<int>(std::lround(shift.y));
    }
    SDL_RenderCopy(renderer_, cache_, nullptr, &at);
    return cached_.size();
}

void SceneRenderer::drawTrail(const Item& item, double now, const Camera& camera, Vec2 viewSize, float ppu) {
    const auto* t = static_cast<const TrailRenderer*>(item.component);
    Trail& trail = trails_.of(item.object->id(), pass_);
    trail.update(item.pose.position, now, t->enabled, t->time);
    if (trail.points().size() < 2) return;
    ribbon_.clear();
    for (const TrailPoint& p : trail.points())
        ribbon_.push_back({camera.worldToScreen(p.position, viewSize), 1.0f - static_cast<float>((now - p.time) / t->time)});
    SDL_Color colour{255, 255, 255, 255};
    if (const auto* s = item.object->getComponent<SpriteRenderer>(); s && !s->sprite.id.empty())
        colour = sprites_.get(s->sprite.id).average;
    ribbonGeometry(ribbon_, t->width * ppu, colour, vertices_, indices_);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++counts_.trails;
}

}  // namespace engine::sdl
