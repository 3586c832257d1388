#include "platform/render/sdl/Particles.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/sdl/SpriteCache.h"

namespace engine::sdl {

void Particles::draw(Engine& engine, Vec2 viewSize) {
    drawn_ = 0;
    const Camera* camera = engine.mainCamera();
    if (!camera) return;
    const double now = engine.time();
    for (const GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const ParticleBurst* b : o->getComponents<ParticleBurst>())
            drawBurst(*b, o->position().xy() + b->offset, now, *camera, viewSize);
    }
}

void Particles::drawBurst(const ParticleBurst& b, Vec2 origin, double now, const Camera& camera, Vec2 viewSize) {
    if (b.sprite.id.empty()) return;
    const auto elapsed = static_cast<float>(now - b.startTime);
    if (burstOver(b, elapsed)) return;
    SDL_Texture* texture = sprites_.get(b.sprite.id).texture;
    if (!texture) return;
    const float ppu = camera.pixelsPerUnit(viewSize);
    for (int i = 0; i < b.count; ++i) {
        const Piece p = burstPiece(b, origin, i, elapsed);
        if (!p.shown || p.alpha <= 0.0f) continue;
        const Vec2 c = camera.worldToScreen(p.position, viewSize);
        const float w = b.size * std::fabs(p.scale.x) * ppu, h = b.size * std::fabs(p.scale.y) * ppu;
        if (w < 0.5f || h < 0.5f) continue;
        const SDL_FRect dst{c.x - 0.5f * w, c.y - 0.5f * h, w, h};
        SDL_SetTextureColorMod(texture, p.colour[0], p.colour[1], p.colour[2]);
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::lround(255.0f * p.alpha)));
        // Screen y points down: counter-clockwise turns are negative here.
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -p.rotation, nullptr, SDL_FLIP_NONE);
        ++drawn_;
    }
}

}  // namespace engine::sdl
