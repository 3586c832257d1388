/*
 * Folds an engine's objects and its Box2D bodies into one 64-bit number without changing either.
 * The order counts, so two equal worlds whose objects or bodies are listed differently hash
 * differently.
 */
#include "game/WorldHash.h"

#include <box2d/box2d.h>

#include <cstring>

#include "platform/physics/PhysicsWorld.h"

namespace game {

std::uint64_t hashWorld(const engine::Engine& e) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a over the raw bits
    auto mix32 = [&](std::uint32_t bits) { h = (h ^ bits) * 1099511628211ULL; };
    auto mix = [&](float f) {
        // The copy keeps the bit pattern, so 0.0 and -0.0 give different hashes though they
        // compare equal.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        mix32(bits);
    };
    for (const engine::GameObject* o : e.objects()) {
        const engine::Vec3 p = o->position(), s = o->localScale();
        mix(p.x), mix(p.y), mix(p.z), mix(o->rotation()), mix(s.x), mix(s.y);
        mix32(o->activeInHierarchy() ? 1u : 0u);
    }
    for (const b2Body* b = e.physics().world().GetBodyList(); b; b = b->GetNext()) {
        const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
        mix(p.x), mix(p.y), mix(b->GetAngle()), mix(v.x), mix(v.y), mix(b->GetAngularVelocity());
        mix32(b->IsAwake() ? 1u : 0u);
    }
    return h;
}

}  // namespace game
