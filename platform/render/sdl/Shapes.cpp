/*
 * Draws flat shapes straight to an SDL renderer. All but the plain rectangle collect their corners
 * in a Polygon and pass it to fillConvex, which makes one geometry call of it. The corners must go
 * round a convex outline in order. Only renderer state outlasts a call: fillRect leaves its draw
 * colour set but puts the blend mode back.
 */
#include "platform/render/sdl/Shapes.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace engine::sdl {

namespace {
constexpr int kCircleSegments = 40;
constexpr int kCornerSegments = 8;
constexpr std::size_t kMaxPoints = 4 * (kCornerSegments + 1);  // the most any shape here has

struct Polygon {
    std::array<Vec2, kMaxPoints> points;
    std::size_t count = 0;
    void add(Vec2 p) {
        if (count < points.size()) points[count++] = p;
    }
};

// A convex polygon as a fan around its first point; the buffers are on the
// stack, so a shape allocates nothing.
void fillConvex(SDL_Renderer* r, const Polygon& poly, SDL_Color colour) {
    if (poly.count < 3) return;
    std::array<SDL_Vertex, kMaxPoints> v;
    std::array<int, 3 * kMaxPoints> idx;
    for (std::size_t i = 0; i < poly.count; ++i) v[i] = {{poly.points[i].x, poly.points[i].y}, colour, {0, 0}};
    std::size_t n = 0;
    // A polygon of count points gives count - 2 triangles: four points make 0 1 2 and 0 2 3.
    for (std::size_t i = 1; i + 1 < poly.count; ++i) {
        idx[n++] = 0;
        idx[n++] = static_cast<int>(i);
        idx[n++] = static_cast<int>(i + 1);
    }
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(poly.count), idx.data(), static_cast<int>(n));
}
}  // namespace

void fillCircle(SDL_Renderer* r, Vec2 c, float radius, SDL_Color colour) {
    Polygon pts;
    for (int i = 0; i < kCircleSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
        pts.add({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    fillConvex(r, pts, colour);
}

void fillRect(SDL_Renderer* r, float x, float y, float w, float h, SDL_Color colour) {
    // SDL fills rectangles directly; an opaque one needs no blending, which
    // is SDL's slow path, and gives the same pixels.
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(r, &mode);
    if (colour.a == 255) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(r, &rect);
    // What is drawn next must find the caller's blend mode, not the one chosen here for an opaque
    // fill.
    SDL_SetRenderDrawBlendMode(r, mode);
}

void fillRoundedRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, SDL_Color colour) {
    // A larger radius would push the corner centres past each other and fold the outline: with w
    // 100, h 40 and radius 30 it becomes 20.
    radius = std::fmin(radius, 0.5f * std::fmin(w, h));
    const std::array<Vec2, 4> centres{{{x + w - radius, y + radius},
                                       {x + w - radius, y + h - radius},
                                       {x + radius, y + h - radius},
                                       {x + radius, y + radius}}};
    Polygon pts;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kCornerSegments; ++i) {
            // With y downwards, corner 0 turns from -90 to 0 degrees at the top right, and the
            // others follow clockwise. Both ends of each arc are added, so the straight sides are
            // the joins between arcs.
            const float a = std::numbers::pi_v<float> * (-0.5f + 0.5f * static_cast<float>(corner) +
                                                         0.5f * static_cast<float>(i) / kCornerSegments);
            pts.add({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    fillConvex(r, pts, colour);
}

void fillLine(SDL_Renderer* r, Vec2 a, Vec2 b, float thickness, SDL_Color colour) {
    const Vec2 along = (b - a).normalized();
    // Half the thickness, at right angles to the line: from (0, 0) to (10, 0) with thickness 4,
    // side is (0, 2) and the corners lie at y 2 and -2.
    const Vec2 side = Vec2{-along.y, along.x} * (0.5f * thickness);
    Polygon pts;
    for (Vec2 p : {a + side, b + side, b - side, a - side}) pts.add(p);
    fillConvex(r, pts, colour);
}

void fillTriangle(SDL_Renderer* r, Vec2 a, Vec2 b, Vec2 c, SDL_Color colour) {
    Polygon pts;
    for (Vec2 p : {a, b, c}) pts.add(p);
    fillConvex(r, pts, colour);
}

}  // namespace engine::sdl
