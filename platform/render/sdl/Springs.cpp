#include "platform/render/sdl/Springs.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/SpringScale.h"

namespace engine::sdl {

namespace {
constexpr float kHeightLag = 0.8f;      // the height's frequency, of the width's
constexpr float kLongestStep = 0.05f;  // seconds: a stall does not fling the spring
}  // namespace

void Springs::apply(const GameObject& object, const SpringScale& spring, Pose& pose, double now, std::uint64_t pass) {
    auto [it, fresh] = states_.try_emplace(object.id());
    State& s = it->second;
    if (s.pass == pass) {  // a second renderer on the same object: one spring
        pose.scale = {s.x.value, s.y.value};
        return;
    }
    if (fresh) {
        s.x.value = pose.scale.x;
        s.y.value = pose.scale.y;
    } else {
        const float dt = std::clamp(static_cast<float>(now - s.time), 0.0f, kLongestStep);
        s.x.frequency = spring.frequency;
        s.y.frequency = spring.frequency * kHeightLag;
        s.x.damping = s.y.damping = spring.damping;
        s.x.step(pose.scale.x, dt);
        s.y.step(pose.scale.y, dt);
        // At rest it is drawn exactly at the object's scale: the still
        // layers' picture can then hold it.
        for (auto [sp, target] : {std::pair{&s.x, pose.scale.x}, std::pair{&s.y, pose.scale.y}})
            if (sp->settled(target)) *sp = Spring{target, 0.0f, sp->frequency, sp->damping};
    }
    s.time = now;
    s.pass = pass;
    pose.scale = {s.x.value, s.y.value};
}

void Springs::sweep(std::uint64_t pass) {
    std::erase_if(states_, [pass](const auto& kv) { return kv.second.pass != pass; });
}

}  // namespace engine::sdl
