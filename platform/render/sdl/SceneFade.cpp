#include "platform/render/sdl/SceneFade.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Tween.h"

namespace engine::sdl {

float SceneFade::coverAt(float t) { return 1.0f - ease::easeInOutQuad(progress(t, kSceneFadeSeconds)); }

void SceneFade::draw(Engine& engine, Vec2 viewSize, SDL_Color colour) {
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
    if (cover_ <= 0.0f) return;
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, static_cast<Uint8>(std::lround(255.0f * cover_)));
    const SDL_FRect all{0.0f, 0.0f, viewSize.x, viewSize.y};
    SDL_RenderFillRectF(renderer_, &all);
}

}  // namespace engine::sdl
