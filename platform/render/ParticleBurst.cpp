#include "platform/render/ParticleBurst.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Tween.h"

namespace engine {

namespace {
// The game's bright colours.
constexpr std::array<std::array<std::uint8_t, 3>, 6> kPalette{{
    {0xFF, 0x6B, 0x57},  // coral
    {0xFF, 0xC5, 0x3D},  // sun
    {0x3C, 0xC4, 0x9A},  // mint
    {0x4D, 0xA8, 0xDA},  // sky
    {0x7B, 0x68, 0xD6},  // grape
    {0xFF, 0x8F, 0xA3},  // pink
}};
constexpr float kShortestLife = 0.7f;  // of the duration
constexpr float kFadeFrom = 0.65f;     // of a piece's life: it fades after
constexpr float kFlutterRate = 9.0f;   // radians per second of a turning-over piece

// A fixed scatter for (seed, index, k): the same numbers on every build.
float unit(std::uint64_t seed, int index, int k) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) * 0xBF58476D1CE4E5B9ull +
                      static_cast<std::uint64_t>(k) * 0x94D049BB133111EBull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);  // [0, 1)
}
}  // namespace

void ParticleBurst::onAttach() { startTime = engine().time(); }

Piece burstPiece(const ParticleBurst& b, Vec2 origin, int index, float t) {
    const auto seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(b.seed));
    Piece p{};
    const float life = b.duration * lerp(kShortestLife, 1.0f, unit(seed, index, 0));
    p.shown = t >= 0.0f && t < life;
    const float angle = (b.direction + (unit(seed, index, 1) - 0.5f) * b.spread) * 0.017453292f;
    const float speed = b.speed * lerp(0.45f, 1.0f, unit(seed, index, 2));
    const Vec2 v0{std::cos(angle) * speed, std::sin(angle) * speed};
    // Straight-line drag with gravity, solved: x = v0 (1 - e^-kt) / k, and
    // gravity pulls towards its terminal speed g / k.
    const float k = b.drag;
    const float reach = k > 1e-4f ? (1.0f - std::exp(-k * t)) / k : t;
    const float fall = k > 1e-4f ? (t - reach) / k : 0.5f * t * t;
    p.position = origin + v0 * reach - Vec2{0.0f, b.gravity * fall};
    p.rotation = unit(seed, index, 3) * 360.0f + (unit(seed, index, 4) * 2.0f - 1.0f) * b.spin * t;
    const float age = life > 0.0f ? std::clamp(t / life, 0.0f, 1.0f) : 1.0f;
    const float grown = lerp(1.0f, b.growth, ease::easeOutCubic(age));
    p.scale = {grown, grown};
    if (b.flutter) p.scale.x *= std::cos(kFlutterRate * t + unit(seed, index, 5) * 6.2831853f);
    p.alpha = age < kFadeFrom ? 1.0f : 1.0f - ease::easeInQuad((age - kFadeFrom) / (1.0f - kFadeFrom));
    p.colour = b.coloured ? kPalette[static_cast<std::size_t>(unit(seed, index, 6) * kPalette.size()) % kPalette.size()]
                          : std::array<std::uint8_t, 3>{255, 255, 255};
    return p;
}

}  // namespace engine
