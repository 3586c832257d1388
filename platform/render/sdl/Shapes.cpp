#include "platform/render/sdl/Shapes.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::sdl {

namespace {
constexpr int kCircleSegments = 40;
constexpr int kCornerSegments = 8;

SDL_Vertex vertex(Vec2 p, SDL_Color c) { return {{p.x, p.y}, c, {0, 0}}; }

// A convex polygon as a fan around its first point.
void fillConvex(SDL_Renderer* r, const std::vector<Vec2>& pts, SDL_Color colour) {
    if (pts.size() < 3) return;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.reserve(pts.size());
    for (Vec2 p : pts) v.push_back(vertex(p, colour));
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}
}  // namespace

void fillCircle(SDL_Renderer* r, Vec2 c, float radius, SDL_Color colour) {
    std::vector<Vec2> pts;
    pts.reserve(kCircleSegments);
    for (int i = 0; i < kCircleSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
        pts.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    fillConvex(r, pts, colour);
}

void fillRect(SDL_Renderer* r, float x, float y, float w, float h, SDL_Color colour) {
    fillConvex(r, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, colour);
}

void fillRoundedRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, SDL_Color colour) {
    radius = std::fmin(radius, 0.5f * std::fmin(w, h));
    const std::array<Vec2, 4> centres{{{x + w - radius, y + radius},
                                       {x + w - radius, y + h - radius},
                                       {x + radius, y + h - radius},
                                       {x + radius, y + radius}}};
    std::vector<Vec2> pts;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = std::numbers::pi_v<float> * (-0.5f + 0.5f * static_cast<float>(corner) +
                                                         0.5f * static_cast<float>(i) / kCornerSegments);
            pts.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    fillConvex(r, pts, colour);
}

void fillLine(SDL_Renderer* r, Vec2 a, Vec2 b, float thickness, SDL_Color colour) {
    const Vec2 along = (b - a).normalized();
    const Vec2 side = Vec2{-along.y, along.x} * (0.5f * thickness);
    fillConvex(r, {a + side, b + side, b - side, a - side}, colour);
}

void fillTriangle(SDL_Renderer* r, Vec2 a, Vec2 b, Vec2 c, SDL_Color colour) { fillConvex(r, {a, b, c}, colour); }

}  // namespace engine::sdl
