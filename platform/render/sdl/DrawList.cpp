/*
 * Records a frame's draws as DrawOps and compares them with those of another list. fill(), image()
 * and ribbon() each apply the camera's shift if follow() is in force, work out the clipped bounds,
 * and append an op only if it can touch the view. A ribbon's geometry goes into stores shared by
 * the whole list and its op holds offsets into them, so such an op means something only together
 * with its list. That is why sameAs() and sameMoved() refuse ribbons and sameRibbon() takes the
 * other list as well.
 */
#include "platform/render/sdl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {

namespace {
constexpr int kTurnedSlack = 2;  // pixels around a turned image's box: SDL rounds its corners its own way

// Corners are half-open: (-5, 10) to (20, 30) in a 100 x 100 view gives {0, 10, 20, 20}. Nothing
// left gives an all-zero rectangle, so callers need to test only the width.
SDL_Rect clipped(int x0, int y0, int x1, int y1, int w, int h) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, w), y1 = std::min(y1, h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// The key is left to the caller to match. Numbers are compared exactly, so the smallest change of
// angle counts as a difference.
bool DrawOp::sameAs(const DrawOp& o) const {
    if (kind != o.kind || bounds.x != o.bounds.x || bounds.y != o.bounds.y || bounds.w != o.bounds.w ||
        bounds.h != o.bounds.h)
        return false;
    switch (kind) {
        case kFill:
            return rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h &&
                   colour.r == o.colour.r && colour.g == o.colour.g && colour.b == o.colour.b && colour.a == o.colour.a;
        case kImage:
            return texture == o.texture && rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
                   rect.h == o.rect.h && angle == o.angle && flip == o.flip && tint == o.tint && blend == o.blend &&
                   prescaled == o.prescaled;
        case kRibbon:
            return false;  // see DrawList::sameRibbon
    }
    return false;
}

// The offset leads from o to this op: with o at x = 10 and dx = 3, this one must be at 13. Bounds
// are not compared, since the view's edge may cut the two differently.
bool DrawOp::sameMoved(const DrawOp& o, int dx, int dy) const {
    if (kind != o.kind || kind == kRibbon || rect.x != o.rect.x + dx || rect.y != o.rect.y + dy || rect.w != o.rect.w ||
        rect.h != o.rect.h)
        return false;
    if (kind == kFill)
        return colour.r == o.colour.r && colour.g == o.colour.g && colour.b == o.colour.b && colour.a == o.colour.a;
    return angle == 0.0 && o.angle == 0.0 && texture == o.texture && flip == o.flip && tint == o.tint &&
           blend == o.blend && prescaled == o.prescaled;
}

void DrawList::fill(std::uint64_t key, const SDL_Rect& rect, SDL_Color colour, int w, int h) {
    DrawOp op;
    op.kind = DrawOp::kFill;
    op.key = key;
    op.rect = rect;
    if (moving_) op.rect.x += shift_.x, op.rect.y += shift_.y, op.moves = true;
    op.colour = colour;
    op.bounds = clipped(op.rect.x, op.rect.y, op.rect.x + op.rect.w, op.rect.y + op.rect.h, w, h);
    // A fill outside the view or with alpha 0 changes no pixel and leaves no op.
    if (op.bounds.w > 0 && colour.a > 0) ops_.push_back(op);
}

void DrawList::image(std::uint64_t key, SDL_Texture* texture, const SDL_FRect& dst, double angle, int flip, Uint32 tint,
                     bool opaque, int w, int h) {
    // The tint's low byte is its alpha; at 0 the image would be invisible.
    if (!texture || (tint & 0xffu) == 0) return;
    DrawOp op;
    op.kind = DrawOp::kImage;
    op.key = key;
    op.texture = texture;
    // Whole pixels, edges rounded: a picture that keeps its place draws the
    // same pixels frame after frame.
    // Moved by the camera's shift after rounding: the same pixels moved.
    const int sx = moving_ ? shift_.x : 0, sy = moving_ ? shift_.y : 0;
    // Both edges are rounded, not the width, so images that share an edge still meet. From 10.4
    // with width 5.3 the edges are 10 and 16, and a neighbour starting at 15.7 starts at 16 too.
    const int x0 = static_cast<int>(std::lround(dst.x)) + sx, y0 = static_cast<int>(std::lround(dst.y)) + sy;
    const int x1 = static_cast<int>(std::lround(dst.x + dst.w)) + sx, y1 = static_cast<int>(std::lround(dst.y + dst.h)) + sy;
    // An image thinner than a pixel can round to nothing, as from 10.1 to 10.4, and is dropped.
    if (x1 <= x0 || y1 <= y0) return;
    op.moves = moving_;
    op.rect = {x0, y0, x1 - x0, y1 - y0};
    op.angle = angle;
    op.flip = flip;
    op.tint = tint;
    const bool plain = angle == 0.0 && flip == 0;
    // A plain copy is allowed only if no pixel needs blending or modulating; a turned or mirrored
    // image is blended even when opaque.
    op.blend = plain && opaque && tint == 0xffffffffu ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (angle == 0.0) {
        op.bounds = clipped(x0, y0, x1, y1, w, h);
    } else {
        // Half extents of the upright box around the turned rectangle: 100 x 40 turned by 90
        // degrees gives about 20 across and 50 down, measured from the centre.
        const double a = angle * std::numbers::pi / 180.0;
        const double hw = 0.5 * op.rect.w, hh = 0.5 * op.rect.h;
        const double ex = std::fabs(hw * std::cos(a)) + std::fabs(hh * std::sin(a));
        const double ey = std::fabs(hw * std::sin(a)) + std::fabs(hh * std::cos(a));
        const double cx = op.rect.x + hw, cy = op.rect.y + hh;
        op.bounds = clipped(static_cast<int>(std::floor(cx - ex)) - kTurnedSlack,
                            static_cast<int>(std::floor(cy - ey)) - kTurnedSlack,
                            static_cast<int>(std::ceil(cx + ex)) + kTurnedSlack,
                            static_cast<int>(std::ceil(cy + ey)) + kTurnedSlack, w, h);
    }
    if (op.bounds.w > 0) ops_.push_back(op);
}

void DrawList::ribbon(std::uint64_t key, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, int w,
                      int h) {
    if (vertices.empty() || indices.empty()) return;
    const std::size_t at = vertices_.size();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // The shift goes to the list's own copies, and before the bounds are taken from them; the
    // caller's vertices stay as they were.
    if (moving_)
        for (std::size_t i = at; i < vertices_.size(); ++i)
            vertices_[i].position.x += static_cast<float>(shift_.x), vertices_[i].position.y += static_cast<float>(shift_.y);
    float x0 = vertices_[at].position.x, x1 = x0, y0 = vertices_[at].position.y, y1 = y0;
    for (std::size_t i = at; i < vertices_.size(); ++i) {
        const SDL_Vertex& v = vertices_[i];
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    DrawOp op;
    op.kind = DrawOp::kRibbon;
    op.key = key;
    op.moves = moving_;
    // Rounded outwards with one more pixel on each side, so the edge pixels of the triangles fall
    // within the bounds.
    op.bounds = clipped(static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                        static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1, w, h);
    if (op.bounds.w <= 0) {
        // The vertices were appended before the bounds were known, so they are taken off again.
        // The indices have not been added yet.
        vertices_.resize(at);
        return;
    }
    op.first = static_cast<std::uint32_t>(at);
    op.vertexCount = static_cast<std::uint32_t>(vertices.size());
    op.firstIndex = static_cast<std::uint32_t>(indices_.size());
    op.indexCount = static_cast<std::uint32_t>(indices.size());
    // Stored as given, counting from the ribbon's own first vertex and not from the start of the
    // store; whoever draws them must add op.first.
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    ops_.push_back(op);
}

// Compares positions, colours and indices, not texture coordinates. As indices are relative to
// each ribbon, one stored at vertex 0 can equal one stored at vertex 12. The counts are checked
// first, which keeps the reads from the other list within its ribbon.
bool DrawList::sameRibbon(const DrawOp& a, const DrawList& other, const DrawOp& b) const {
    if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
    for (std::uint32_t i = 0; i < a.vertexCount; ++i) {
        const SDL_Vertex& p = vertices_[a.first + i];
        const SDL_Vertex& q = other.vertices_[b.first + i];
        if (p.position.x != q.position.x || p.position.y != q.position.y || p.color.r != q.color.r ||
            p.color.g != q.color.g || p.color.b != q.color.b || p.color.a != q.color.a)
            return false;
    }
    return std::equal(indices_.begin() + a.firstIndex, indices_.begin() + a.firstIndex + a.indexCount,
                      other.indices_.begin() + b.firstIndex);
}

}  // namespace engine::sdl
