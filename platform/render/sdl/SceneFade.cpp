/*
 * Watches the main camera's object id and, when it changes, lays a full-view fill over the draw
 * list whose opacity eases from full to nothing.
 */
#include "platform/render/sdl/SceneFade.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Tween.h"

namespace engine::sdl {

float SceneFade::coverAt(float t) { return 1.0f - ease::easeInOutQuad(progress(t, kSceneFadeSeconds)); }

void SceneFade::build(Engine& engine, Vec2 viewSize, SDL_Color colour, DrawList& out) {
    const Camera* camera = engine.mainCamera();
    const std::uint64_t id = camera ? camera->gameObject().id() : 0;
    if (id != camera_) {
        camera_ = id;
        since_ = engine.time();
        // The first scene of a run shows at once.
        if (first_) since_ -= kSceneFadeSeconds;
        first_ = false;
    }
    cover_ = coverAt(static_cast<float>(engine.time() - since_));
    // Once the fade is over nothing is added, so the list carries no full-view fill to blend.
    if (cover_ <= 0.0f) return;
    // Halfway through, cover 0.5 gives alpha 128.
    colour.a = static_cast<Uint8>(std::lround(255.0f * cover_));
    const int w = static_cast<int>(viewSize.x), h = static_cast<int>(viewSize.y);
    out.fill(drawKey(this, 0), {0, 0, w, h}, colour, w, h);
}

}  // namespace engine::sdl
