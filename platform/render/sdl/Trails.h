#pragma once
// The ribbons that trail renderers leave behind their objects: a point is
// laid down as the object moves, lives for the renderer's time and narrows
// and fades with age; a disabled trail lays down nothing and fades out.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include <SDL_render.h>

#include "platform/math/Vec.h"

namespace engine::sdl {

struct TrailPoint {
    Vec2 position;  // world units
    double time;    // engine seconds when laid down
};

class Trail {
public:
    // The object is at head now; enabled: the trail grows.
    void update(Vec2 head, double now, bool enabled, float lifetime);
    const std::deque<TrailPoint>& points() const { return points_; }
    bool empty() const { return points_.empty(); }

private:
    std::deque<TrailPoint> points_;  // oldest first
};

// A point of a ribbon as drawn: in pixels of the view, with the share of
// its life left (1 at the head, 0 at the end of its time).
struct RibbonPoint {
    Vec2 pixel;
    float life;
};

// Triangles of a ribbon, oldest point first: the width and the colour's
// alpha shrink with the life left, so the ribbon narrows and fades.
void ribbonGeometry(const std::vector<RibbonPoint>& points, float widthPixels, SDL_Color colour,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices);

// The trails of the objects, by object id.
class Trails {
public:
    // The trail of an object drawn in this pass.
    Trail& of(std::uint64_t objectId, std::uint64_t pass) {
        Entry& e = trails_[objectId];
        e.pass = pass;
        return e.trail;
    }
    // Forgets the trails of objects that were not drawn in this pass.
    void sweep(std::uint64_t pass) {
        std::erase_if(trails_, [pass](const auto& kv) { return kv.second.pass != pass; });
    }

private:
    struct Entry {
        Trail trail;
        std::uint64_t pass = 0;
    };
    std::unordered_map<std::uint64_t, Entry> trails_;
};

}  // namespace engine::sdl
