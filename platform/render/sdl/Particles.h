#pragma once
// Draws the pieces of every live particle burst over the scene (see
// ParticleBurst.h): seen only, computed afresh each frame from the burst's
// seed and age.
#include <SDL_render.h>

#include "platform/math/Vec.h"
#include "platform/render/sdl/DrawList.h"
#include "platform/render/sdl/ViewCamera.h"

namespace engine {
class Engine;
class ParticleBurst;
}  // namespace engine

namespace engine::sdl {

class SpriteCache;

class Particles {
public:
    explicit Particles(SpriteCache& sprites) : sprites_(sprites) {}
    // Added to the frame's list, for a view of viewSize pixels, as camera
    // (updated for this frame) shows them.
    void build(Engine& engine, Vec2 viewSize, const ViewCamera& camera, DrawList& out);
    int drawn() const { return drawn_; }  // pieces in the last frame

private:
    void addBurst(const ParticleBurst& burst, Vec2 origin, double now, const ViewCamera& camera, Vec2 viewSize,
                  DrawList& out);

    SpriteCache& sprites_;
    int drawn_ = 0;
};

}  // namespace engine::sdl
