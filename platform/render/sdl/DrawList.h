#pragma once
// A frame as a list of what is drawn, bottom first: fills, images and
// ribbons, each with the pixels of the view it may touch. Kept from frame
// to frame, it tells which rectangles of the picture changed (Redraw.h).
#include <cstdint>
#include <utility>
#include <vector>

#include <SDL_render.h>

namespace engine::sdl {

struct DrawOp {
    enum Kind : std::uint8_t { kFill, kImage, kRibbon };
    Kind kind = kFill;
    // Which thing this is from frame to frame (a component, a piece of a
    // burst): the same key with the same fields draws the same pixels.
    std::uint64_t key = 0;
    SDL_Rect bounds{};  // view pixels it may touch, within the view; empty: touches none
    // kFill: rect is the area, colour its colour (alpha < 255 blends).
    SDL_Color colour{};
    // kImage: texture drawn to rect (whole pixels), turned by angle
    // degrees clockwise about its centre, mirrored by flip, modulated by
    // tint (0xRRGGBBAA); blend NONE copies it as it is.
    SDL_Texture* texture = nullptr;
    SDL_Rect rect{};
    double angle = 0.0;
    int flip = 0;
    Uint32 tint = 0xffffffffu;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    // Drawn from a copy of the texture at rect's size (set by Redraw for an
    // image that stays put at a size other than its texture's).
    bool prescaled = false;
    // Set by Redraw: an unturned image at the size and of the texture it
    // had last frame (not compared: it draws the same pixels either way).
    bool kept = false;
    // Moves with the camera: drawn at the list's camera shift (already in
    // rect, bounds and vertices), so a shake moves it by whole pixels.
    bool moves = false;
    // kRibbon: vertices [first, first + vertexCount) and indices
    // [firstIndex, firstIndex + indexCount) of the list's stores.
    std::uint32_t first = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;

    // Draws the same pixels as other (ribbons are compared by their
    // geometry, in their lists' stores).
    bool sameAs(const DrawOp& other) const;
    // Draws other's pixels moved by (dx, dy): a fill or an unturned image
    // with the same fields at a rectangle moved by that much. Turned images
    // and ribbons are sampled in floating point, so a moved one is not the
    // old pixels moved.
    bool sameMoved(const DrawOp& other, int dx, int dy) const;
};

class DrawList {
public:
    void clear() {
        ops_.clear();
        vertices_.clear();
        indices_.clear();
        shift_ = {};
        moving_ = false;
        top_ = kNone;
    }
    // What is added from now on lies over the scene (the confetti): it
    // changes most, and the picture under it can be kept apart.
    void markTop() {
        if (top_ == kNone) top_ = ops_.size();
    }
    // The index of the first draw over the scene; none: ops().size().
    std::size_t top() const { return top_ == kNone ? ops_.size() : top_; }
    // What is added from now on moves with the camera, drawn shift whole
    // pixels from where it lies (the camera's shake snapped to pixels);
    // still() ends it. A list has one shift.
    void follow(SDL_Point shift) {
        shift_ = shift;
        moving_ = true;
    }
    void still() { moving_ = false; }
    SDL_Point shift() const { return shift_; }
    // Bounds are computed from the fields and clipped to the view of w x h.
    void fill(std::uint64_t key, const SDL_Rect& rect, SDL_Color colour, int w, int h);
    void image(std::uint64_t key, SDL_Texture* texture, const SDL_FRect& dst, double angle, int flip, Uint32 tint,
               bool opaque, int w, int h);
    // indices index vertices.
    void ribbon(std::uint64_t key, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, int w, int h);

    std::vector<DrawOp>& ops() { return ops_; }
    const std::vector<DrawOp>& ops() const { return ops_; }
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool sameRibbon(const DrawOp& a, const DrawList& other, const DrawOp& b) const;

    void swap(DrawList& other) {
        ops_.swap(other.ops_);
        vertices_.swap(other.vertices_);
        indices_.swap(other.indices_);
        std::swap(shift_, other.shift_);
        std::swap(moving_, other.moving_);
        std::swap(top_, other.top_);
    }

private:
    std::vector<DrawOp> ops_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    static constexpr std::size_t kNone = ~std::size_t{0};
    SDL_Point shift_{};
    bool moving_ = false;
    std::size_t top_ = kNone;
};

// Keys of the things drawn: a pointer's bits and a tag below 2^16 (what
// kind of thing it is, or a piece's index).
inline std::uint64_t drawKey(const void* p, std::uint64_t tag) {
    return (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) << 16) ^ tag;
}

}  // namespace engine::sdl
