/*
 * Records where an object has been and turns such points into a strip of triangles. Updating drops
 * aged points, then adds or moves the head; the geometry puts two vertices across the path at each
 * point and joins neighbours.
 */
#include "platform/render/sdl/Trails.h"

#include <algorithm>

namespace engine::sdl {

namespace {
constexpr float kMinSpacing = 0.05f;   // world units between laid-down points
constexpr float kHeadAlpha = 0.75f;    // opacity at the head, 0..1
}  // namespace

void Trail::update(Vec2 head, double now, bool enabled, float lifetime) {
    while (!points_.empty() && now - points_.front().time >= lifetime) points_.pop_front();
    if (!enabled) return;
    // Measured from the last point but one, since the last moves with the head: from that one,
    // slow steps under 0.05 would never add up to a new point.
    if (points_.size() >= 2 && (points_[points_.size() - 2].position - head).length() < kMinSpacing) {
        // Too close to lay down another: the head point follows the object.
        points_.back() = {head, now};
        return;
    }
    points_.push_back({head, now});
}

void ribbonGeometry(const std::vector<RibbonPoint>& pts, float widthPixels, SDL_Color colour,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    if (pts.size() < 2) return;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = pts[i].pixel;
        const Vec2 along = (pts[i + 1 == n ? i : i + 1].pixel - pts[i == 0 ? 0 : i - 1].pixel).normalized();
        const float life = std::clamp(pts[i].life, 0.0f, 1.0f);
        const Vec2 half = Vec2{-along.y, along.x} * (0.5f * widthPixels * life);
        SDL_Color c = colour;
        // With width 10, alpha 200 and life 0.5, each edge lies 2.5 pixels out and alpha is 75.
        c.a = static_cast<Uint8>(static_cast<float>(colour.a) * kHeadAlpha * life);
        vertices.push_back({{p.x + half.x, p.y + half.y}, c, {0, 0}});
        vertices.push_back({{p.x - half.x, p.y - half.y}, c, {0, 0}});
        if (i == 0) continue;
        const int k = static_cast<int>(2 * i);
        indices.insert(indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
    }
}

}  // namespace engine::sdl
