#pragma once
// Poses of the drawn objects at the last two physics steps, so that a frame
// shows them where they were between those steps: motion stays smooth on
// 60 and 120 Hz displays although physics runs at 50 steps a second.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/math/Vec.h"

namespace engine::sdl {

struct Pose {
    Vec2 position;  // world units
    float rotation = 0.0f;  // degrees
    Vec2 scale{1.0f, 1.0f};
    bool operator==(const Pose&) const = default;
};

Pose worldPose(const GameObject& object);
// a + (b - a) * t, the angle along the shorter way round.
Pose blend(const Pose& a, const Pose& b, float t);

class PoseHistory {
public:
    // Records the objects that draw something (sprites, trails) after each
    // physics step of this engine, through its step observer.
    explicit PoseHistory(Engine& engine);
    ~PoseHistory();
    PoseHistory(const PoseHistory&) = delete;
    PoseHistory& operator=(const PoseHistory&) = delete;

    // Where to draw the object in this frame: between its poses at the last
    // two steps by the engine's interpolation fraction, or where it is now
    // if something other than a step has moved it since (a frame callback,
    // a scene load) or it was not there at both steps.
    Pose drawPose(const GameObject& object) const;

    void record();

private:
    struct Entry {
        Pose previous, last;
        std::uint64_t step = ~std::uint64_t{0};  // the step that recorded last; none yet
        std::uint32_t stamp = 0;  // the object's transform stamp when last was worked out
        std::uint64_t listed = 0;  // the listing that found it drawing
    };
    struct Drawn {
        const GameObject* object;
        Entry* entry;
    };
    void list();
    static void update(Entry& e, const GameObject& o, std::uint64_t step, bool stampsHold);

    Engine& engine_;
    std::function<void()> outer_;  // the observer that was there before
    const TypeInfo* spriteType_;
    const TypeInfo* trailType_;
    std::unordered_map<std::uint64_t, Entry> entries_;  // by object id; elements stay put
    // The objects that draw, made again when the engine's objects change.
    std::vector<Drawn> drawn_;
    std::uint64_t listedStamp_ = 0, listings_ = 0;
};

}  // namespace engine::sdl
