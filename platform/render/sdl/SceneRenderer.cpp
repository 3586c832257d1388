/*
 * Turns the engine's active sprites and trails into an ordered draw list, without drawing anything
 * itself. Each build gathers them into items sorted back to front, drops sprites that miss the
 * view, has missing images loaded in one batch, then adds the fills, images and ribbons of what is
 * left. The item and ribbon buffers are refilled by each build, while trail histories and spring
 * states last across builds and are swept by pass number.
 */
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
// The values take part in the sort: at equal order and z a trail comes first and so lies beneath
// the sprite.
enum Kind { kTrail = 0, kSprite = 1 };

constexpr float kOffViewSlack = 0.5f;  // pixels: a sprite that reaches no further into the view is off it

// A sprite drawn away from its object's centre: the offset turns and
// scales with the object.
Pose offsetPose(Pose pose, Vec2 offset) {
    if (offset.x == 0.0f && offset.y == 0.0f) return pose;
    const float a = pose.rotation / kDegreesPerRadian;
    const Vec2 o{offset.x * pose.scale.x, offset.y * pose.scale.y};
    // Scale comes before the turn: offset (1, 0) at scale 2 and 90 degrees moves the position by
    // (0, 2).
    pose.position = pose.position + Vec2{o.x * std::cos(a) - o.y * std::sin(a), o.x * std::sin(a) + o.y * std::cos(a)};
    return pose;
}

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

SceneRenderer::SceneRenderer(SpriteCache& sprites, const PoseHistory* poses) : sprites_(sprites), poses_(poses) {}

bool SceneRenderer::onView(const SpriteRenderer& s, const Pose& pose, const Camera& camera, Vec2 viewSize) {
    return onView(s, pose, camera.worldToScreen(pose.position, viewSize), camera.pixelsPerUnit(viewSize), viewSize);
}

bool SceneRenderer::onView(const SpriteRenderer& s, const Pose& pose, Vec2 centre, float ppu, Vec2 viewSize) {
    const float w = s.size.x * std::fabs(pose.scale.x) * ppu;
    const float h = s.size.y * std::fabs(pose.scale.y) * ppu;
    // Half the extent on each axis: the box itself when unturned (a top bar
    // parked just above the view is off it), else the circle around it.
    const bool turned = std::fmod(pose.rotation, 360.0f) != 0.0f;
    // A turned 30 by 40 box reaches 24.5 pixels on both axes: half its diagonal, less the slack.
    // The circle holds the box at any angle, so at worst it keeps a sprite that is just off the
    // view.
    const float reachX = (turned ? 0.5f * std::sqrt(w * w + h * h) : 0.5f * w) - kOffViewSlack;
    const float reachY = (turned ? 0.5f * std::sqrt(w * w + h * h) : 0.5f * h) - kOffViewSlack;
    // The size tests are needed too: an empty sprite well inside the view would pass the four edge
    // tests.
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

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::build(Engine& engine, const SDL_Rect& view, SDL_Color background, const ViewCamera& viewCamera,
                          DrawList& out) {
    counts_ = {};
    ++pass_;
    background.a = 255;
    out.fill(drawKey(this, 0), {0, 0, view.w, view.h}, background, view.w, view.h);
    const Vec2 viewSize{static_cast<float>(view.w), static_cast<float>(view.h)};
    if (engine.mainCamera() && viewCamera.valid()) {
        // Looked up once and kept, so gather can tell component types apart by comparing pointers.
        if (!spriteType_) {
            spriteType_ = engine.registry().find("SpriteRenderer");
            trailType_ = engine.registry().find("TrailRenderer");
            springType_ = engine.registry().find("SpringScale");
        }
        gather(engine);
        const float ppu = viewCamera.pixelsPerUnit();
        sprites_.drawnAt(ppu);
        // What is on the view; the images not loaded yet load together
        // before drawing. Each sprite's image is looked up once a frame.
        visible_.clear();
        wanted_.clear();
        images_.clear();
        // images_ runs parallel to visible_: entry k of both belongs to the same item, which is
        // why trails push a null as well.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            if (item.kind == kTrail) {
                // Trails are not culled: the ribbon may still cross the view after its object has
                // left, and its history is updated only when addTrail runs.
                visible_.push_back(i);
                images_.push_back(nullptr);
                continue;
            }
            const auto* s = static_cast<const SpriteRenderer*>(item.component);
            // Tested where the shifted camera shows it, though place later works from the home
            // position.
            if (!onView(*s, item.pose, viewCamera.toScreen(item.pose.position), ppu, viewSize)) {
                ++counts_.culled;
                continue;
            }
            visible_.push_back(i);
            const SpriteCache::Entry* e = sprites_.find(s->sprite.id);
            images_.push_back(e);
            if (!e) wanted_.push_back(s->sprite.id);
        }
        if (!wanted_.empty()) sprites_.preload(wanted_);
        const double now = engine.time();
        // What is added from here until still() moves with the camera's shift; the background,
        // added before, stays put.
        out.follow(viewCamera.shift());
        for (std::size_t k = 0; k < visible_.size(); ++k) {
            const Item& item = items_[visible_[k]];
            if (item.kind == kTrail) {
                addTrail(item, now, viewCamera, ppu, view.w, view.h, out);
                continue;
            }
            // Loaded by the preload, or read now.
            const SpriteCache::Entry& image =
                images_[k] ? *images_[k] : sprites_.get(static_cast<const SpriteRenderer*>(item.component)->sprite.id);
            // Placed from home; the list moves it by the shift in whole pixels.
            place(item, image, viewCamera.atHome(item.pose.position), ppu, view.w, view.h, out);
        }
        out.still();
    }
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
            // A spring may come before or after the drawables, so it is only remembered here and
            // applied once the object's items are all in.
            if (t == springType_) spring = static_cast<const SpringScale*>(c.get());
            if (t != spriteType_ && t != trailType_) continue;
            // Taken at the first drawable, so objects with none cost no pose, and shared by all
            // the object's items.
            if (!posed) {
                pose = poses_ ? poses_->drawPose(*o) : worldPose(*o);
                posed = true;
            }
            if (t == spriteType_) {
                const auto* s = static_cast<const SpriteRenderer*>(c.get());
                // Set even by a sprite without an image, and by the last one if there are several;
                // the object's trail takes this order below.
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
            // Walking from the back works only before the sort, while the object's items still lie
            // together at the tail.
            for (auto it = items_.rbegin(); it != items_.rend() && it->object == o; ++it) it->pose.scale = pose.scale;
        }
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        if (a.kind != b.kind) return a.kind < b.kind;
        // The sequence is unique, so no two items compare equal and std::sort, which is not
        // stable, cannot swap them between frames; Redraw draws everything when unchanged things
        // change order.
        return a.sequence < b.sequence;
    });
}

void SceneRenderer::place(const Item& item, const SpriteCache::Entry& e, Vec2 centre, float ppu, int w, int h,
                          DrawList& out) {
    const auto* s = static_cast<const SpriteRenderer*>(item.component);
    if (!e.texture) return;
    const float dw = s->size.x * std::fabs(item.pose.scale.x) * ppu;
    const float dh = s->size.y * std::fabs(item.pose.scale.y) * ppu;
    const SDL_FRect dst{centre.x - 0.5f * dw, centre.y - 0.5f * dh, dw, dh};
    int flip = 0;
    if (item.pose.scale.x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
    if (item.pose.scale.y < 0.0f) flip |= SDL_FLIP_VERTICAL;
    // Screen y points down, so counter-clockwise world turns are negative here.
    const double angle = std::fmod(-static_cast<double>(item.pose.rotation), 360.0);
    const Uint8 r = channel(s->color[0]), g = channel(s->color[1]), b = channel(s->color[2]), a = channel(s->color[3]);
    // Redraw matches things between frames by key; the second number differs for the background
    // (0), sprites (1) and trails (2).
    const std::uint64_t key = drawKey(s, 1);
    ++counts_.sprites;
    if (e.flat && angle == 0.0) {
        // A plain sheet (the dimming under a result card) is a filled
        // rectangle: SDL's alpha-modulated blit is its slowest path.
        auto mul = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x * y + 127) / 255); };
        // The edges are rounded, not the size: left 10.4 and width 5.3 fill 10 to 16, and a
        // neighbour starting at 15.7 also starts at 16, without gap or overlap.
        const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
        const int x1 = static_cast<int>(std::lround(dst.x + dst.w)), y1 = static_cast<int>(std::lround(dst.y + dst.h));
        // The tint scales the flat colour, rounded to nearest: 255 by 128 gives 128, and 255 by
        // 255 stays 255.
        const SDL_Color c{mul(e.flatColour.r, r), mul(e.flatColour.g, g), mul(e.flatColour.b, b), mul(e.flatColour.a, a)};
        out.fill(key, {x0, y0, x1 - x0, y1 - y0}, c, w, h);
        return;
    }
    const Uint32 tint = (Uint32{r} << 24) | (Uint32{g} << 16) | (Uint32{b} << 8) | a;
    out.image(key, e.texture, dst, angle, flip, tint, e.opaque, w, h);
}

void SceneRenderer::addTrail(const Item& item, double now, const ViewCamera& camera, float ppu, int w, int h,
                             DrawList& out) {
    const auto* t = static_cast<const TrailRenderer*>(item.component);
    Trail& trail = trails_.of(item.object->id(), pass_);
    trail.update(item.pose.position, now, t->enabled, t->time);
    // Checked after the update, so a young trail goes on gathering points until it has the two a
    // ribbon needs.
    if (trail.points().size() < 2) return;
    ribbon_.clear();
    // The second value falls with age: a point 0.25 seconds old in a 0.5 second trail gets 0.5.
    for (const TrailPoint& p : trail.points())
        ribbon_.push_back({camera.atHome(p.position), 1.0f - static_cast<float>((now - p.time) / t->time)});
    SDL_Color colour{255, 255, 255, 255};
    // The ribbon takes the average colour of its own object's sprite image, and stays white
    // without one.
    if (const auto* s = item.object->getComponent<SpriteRenderer>(); s && !s->sprite.id.empty())
        colour = sprites_.get(s->sprite.id).average;
    ribbonGeometry(ribbon_, t->width * ppu, colour, vertices_, indices_);
    out.ribbon(drawKey(item.component, 2), vertices_, indices_, w, h);
    ++counts_.trails;
}

}  // namespace engine::sdl
