/*
 * Turns the bursts of active objects into image entries of the frame's draw list. build() picks
 * the bursts and their origins, and addBurst() works out each piece from the burst and its age, so
 * no piece is remembered between frames.
 */
#include "platform/render/sdl/Particles.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/sdl/SpriteCache.h"

namespace engine::sdl {

void Particles::build(Engine& engine, Vec2 viewSize, const ViewCamera& camera, DrawList& out) {
    // Reset before the early return, so a frame without a camera counts no pieces.
    drawn_ = 0;
    if (!engine.mainCamera() || !camera.valid()) return;
    const double now = engine.time();
    out.follow(camera.shift());
    for (const GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const ParticleBurst* b : o->getComponents<ParticleBurst>())
            addBurst(*b, o->position().xy() + b->offset, now, camera, viewSize, out);
    }
    out.still();
}

void Particles::addBurst(const ParticleBurst& b, Vec2 origin, double now, const ViewCamera& camera, Vec2 viewSize,
                         DrawList& out) {
    if (b.sprite.id.empty()) return;
    // Subtracted in double and only then narrowed: a float clock would grow coarse in a long run.
    const auto elapsed = static_cast<float>(now - b.startTime);
    if (burstOver(b, elapsed)) return;
    SDL_Texture* texture = sprites_.get(b.sprite.id).texture;
    if (!texture) return;
    const float ppu = camera.pixelsPerUnit();
    for (int i = 0; i < b.count; ++i) {
        const Piece p = burstPiece(b, origin, i, elapsed);
        if (!p.shown || p.alpha <= 0.0f) continue;
        // From home; the list moves it by the camera's whole-pixel shift.
        const Vec2 c = camera.atHome(p.position);
        const float w = b.size * std::fabs(p.scale.x) * ppu, h = b.size * std::fabs(p.scale.y) * ppu;
        // Drops a piece less than half a pixel wide or high, as when its scale passes through
        // zero.
        if (w < 0.5f || h < 0.5f) continue;
        const SDL_FRect dst{c.x - 0.5f * w, c.y - 0.5f * h, w, h};
        // Red is the top byte and alpha the lowest: an alpha of 0.5 gives 127.5, rounded to 128.
        const Uint32 tint = (Uint32{p.colour[0]} << 24) | (Uint32{p.colour[1]} << 16) | (Uint32{p.colour[2]} << 8) |
                            static_cast<Uint8>(std::lround(255.0f * p.alpha));
        out.markTop();
        // Screen y points down: counter-clockwise turns are negative here.
        out.image(drawKey(&b, static_cast<std::uint64_t>(i) & 0xffffu), texture, dst, -p.rotation, SDL_FLIP_NONE, tint,
                  false, static_cast<int>(viewSize.x), static_cast<int>(viewSize.y));
        ++drawn_;
    }
}

}  // namespace engine::sdl
