#pragma once
// A scene that replaces the last one fades in from the background colour
// over a fifth of a second. The load itself is not held back: the new
// scene plays from its first frame, only seen through the fading cover.
#include <cstdint>

#include <SDL_render.h>

#include "platform/math/Vec.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

inline constexpr float kSceneFadeSeconds = 0.2f;

class SceneFade {
public:
    explicit SceneFade(SDL_Renderer* renderer) : renderer_(renderer) {}
    // Over what draw() drew in the view (viewSize pixels) this frame.
    void draw(Engine& engine, Vec2 viewSize, SDL_Color colour);
    // The cover's opacity this frame, 0..1.
    float cover() const { return cover_; }
    // The cover's opacity t seconds after a scene replaced the last one.
    static float coverAt(float t);

private:
    SDL_Renderer* renderer_;
    std::uint64_t camera_ = 0;  // the object id of the main camera: each replacing load brings its own
    double since_ = 0.0;        // engine time of that load
    bool first_ = true;
    float cover_ = 0.0f;
};

}  // namespace engine::sdl
