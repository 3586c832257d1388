#include "platform/render/sdl/PoseHistory.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

namespace engine::sdl {

namespace {
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

bool draws(const GameObject& o, const TypeInfo* sprite, const TypeInfo* trail) {
    for (const auto& c : o.components())
        if (&c->type() == sprite || &c->type() == trail) return true;
    return false;
}
}  // namespace

Pose worldPose(const GameObject& o) {
    const Vec3 s = o.lossyScale();
    return {o.position().xy(), o.rotation(), {s.x, s.y}};
}

Pose blend(const Pose& a, const Pose& b, float t) {
    const float turn = std::remainder(b.rotation - a.rotation, 360.0f);
    return {lerp(a.position, b.position, t), a.rotation + turn * t, lerp(a.scale, b.scale, t)};
}

PoseHistory::PoseHistory(Engine& engine)
    : engine_(engine),
      outer_(engine.stepObserver()),
      spriteType_(engine.registry().find("SpriteRenderer")),
      trailType_(engine.registry().find("TrailRenderer")) {
    engine.setStepObserver([this] {
        if (outer_) outer_();
        record();
    });
}

PoseHistory::~PoseHistory() { engine_.setStepObserver(outer_); }

void PoseHistory::update(Entry& e, const GameObject& o, std::uint64_t step, bool stampsHold) {
    // Only a pose of the step just before counts as the previous one.
    const bool follows = e.step + 1 == step;
    if (follows && stampsHold && e.stamp == o.transformStamp()) {
        // Nothing it follows was written since: where it was, it is.
        e.previous = e.last;
    } else {
        const Pose now = worldPose(o);
        e.previous = follows ? e.last : now;
        e.last = now;
        e.stamp = o.transformStamp();
    }
    e.step = step;
}

void PoseHistory::list() {
    ++listings_;
    drawn_.clear();
    for (const GameObject* o : engine_.objects()) {
        if (!draws(*o, spriteType_, trailType_)) continue;
        Entry& e = entries_[o->id()];
        e.listed = listings_;
        drawn_.push_back({o, &e});
    }
    // The gone objects' entries, and those of objects that no longer draw.
    std::erase_if(entries_, [this](const auto& kv) { return kv.second.listed != listings_; });
    listedStamp_ = engine_.objectsStamp();
}

void PoseHistory::record() {
    // Freeing an object can leave a child a root without a transform write
    // (one parented to it after its destroy was asked for), so after a
    // change of the objects every pose is worked out again.
    const bool changed = listings_ == 0 || engine_.objectsStamp() != listedStamp_;
    if (changed) list();
    const std::uint64_t step = engine_.stepCount();
    for (const Drawn& d : drawn_)
        if (d.object->activeInHierarchy()) update(*d.entry, *d.object, step, !changed);
}

Pose PoseHistory::drawPose(const GameObject& o) const {
    const Pose now = worldPose(o);
    const auto it = entries_.find(o.id());
    if (it == entries_.end() || it->second.step != engine_.stepCount() || !(it->second.last == now)) return now;
    return blend(it->second.previous, it->second.last, engine_.interpolation());
}

}  // namespace engine::sdl
