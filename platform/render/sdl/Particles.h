#pragma once
// Draws the pieces of every live particle burst over the scene (see
// ParticleBurst.h): seen only, computed afresh each frame from the burst's
// seed and age.
#include <SDL_render.h>

#include "platform/math/Vec.h"

namespace engine {
class Camera;
class Engine;
class ParticleBurst;
}  // namespace engine

namespace engine::sdl {

class SpriteCache;

class Particles {
public:
    Particles(SDL_Renderer* renderer, SpriteCache& sprites) : renderer_(renderer), sprites_(sprites) {}
    // Into the renderer's viewport, which is the view of viewSize pixels.
    void draw(Engine& engine, Vec2 viewSize);
    int drawn() const { return drawn_; }  // pieces in the last frame

private:
    void drawBurst(const ParticleBurst& burst, Vec2 origin, double now, const Camera& camera, Vec2 viewSize);

    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    int drawn_ = 0;
};

}  // namespace engine::sdl
