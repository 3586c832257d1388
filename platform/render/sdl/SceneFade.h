#pragma once
// A scene that replaces the last one fades in from the background colour
// over a fifth of a second. The load itself is not held back: the new
// scene plays from its first frame, only seen through the fading cover.
#include <cstdint>

#include <SDL_render.h>

#include "platform/math/Vec.h"
#include "platform/render/sdl/DrawList.h"

namespace engine {
class Engine;
}

namespace engine::sdl {

inline constexpr float kSceneFadeSeconds = 0.2f;

class SceneFade {
public:
    SceneFade() = default;
    // The cover over the frame's list so far, for a view of viewSize pixels.
    void build(Engine& engine, Vec2 viewSize, SDL_Color colour, DrawList& out);
    // The cover's opacity this frame, 0..1.
    float cover() const { return cover_; }
    // The cover's opacity t seconds after a scene replaced the last one.
    static float coverAt(float t);

private:
    std::uint64_t camera_ = 0;  // the object id of the main camera: each replacing load brings its own
    double since_ = 0.0;        // engine time of that load
    bool first_ = true;
    float cover_ = 0.0f;
};

}  // namespace engine::sdl
