#include "platform/render/sdl/PoseHistory.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

namespace engine::sdl {

namespace {
constexpr std::uint64_t kSweepEvery = 64;  // steps between removals of gone objects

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

void PoseHistory::record() {
    const std::uint64_t step = engine_.stepCount();
    for (const GameObject* o : engine_.objects()) {
        if (!o->activeInHierarchy() || !draws(*o, spriteType_, trailType_)) continue;
        const Pose now = worldPose(*o);
        auto [it, fresh] = entries_.try_emplace(o->id());
        Entry& e = it->second;
        // Only a pose of the step just before counts as the previous one.
        e.previous = !fresh && e.step + 1 == step ? e.last : now;
        e.last = now;
        e.step = step;
    }
    if (step % kSweepEvery == 0)
        std::erase_if(entries_, [step](const auto& kv) { return kv.second.step + 1 < step; });
}

Pose PoseHistory::drawPose(const GameObject& o) const {
    const Pose now = worldPose(o);
    const auto it = entries_.find(o.id());
    if (it == entries_.end() || it->second.step != engine_.stepCount() || !(it->second.last == now)) return now;
    return blend(it->second.previous, it->second.last, engine_.interpolation());
}

}  // namespace engine::sdl
