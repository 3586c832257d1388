#pragma once
// Pieces thrown out from an object and drawn over the scene for a short
// while, confetti or sparks: no bodies, nothing the game reads. Each
// piece's path follows from the burst's seed, its index and the time since
// the burst began, in closed form, so a burst looks the same on every run
// and at any frame rate.
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/math/Vec.h"

namespace engine {

class ParticleBurst final : public Component {
public:
    Sprite sprite;             // each piece's image
    Vec2 offset{};             // world units from the object where the pieces start
    int count = 40;            // pieces, 1..256
    float duration = 1.5f;     // seconds the longest-lived piece lasts, > 0
    float speed = 8.0f;        // world units per second of the fastest piece at the start
    float direction = 90.0f;   // degrees, the middle of the spread
    float spread = 360.0f;     // degrees of the fan the pieces leave in
    float gravity = 0.0f;      // world units per second squared, downwards
    float drag = 2.0f;         // per second: how fast the pieces lose their speed, >= 0
    float size = 0.2f;         // world units of a piece, > 0
    float growth = 1.0f;       // scale at the end of a piece's life (below 1 shrinks)
    float spin = 540.0f;       // degrees per second of the fastest-turning piece
    bool coloured = true;      // pieces tinted from the palette, else drawn as their image
    bool flutter = false;      // pieces turn over as they fall, like paper
    int seed = 1;

    double startTime = 0.0;  // engine seconds when the burst began

    void onAttach() override;
};

// One piece as seen at a moment.
struct Piece {
    Vec2 position;     // world units
    float rotation;    // degrees, counter-clockwise
    Vec2 scale;        // of size; x shrinks as a fluttering piece turns over
    float alpha;       // 0..1
    std::array<std::uint8_t, 3> colour;
    bool shown;        // false once the piece's life is over
};

// Piece `index` of the burst `elapsed` seconds after it began, thrown from
// origin.
Piece burstPiece(const ParticleBurst& burst, Vec2 origin, int index, float elapsed);

// Whether every piece's life is over.
inline bool burstOver(const ParticleBurst& burst, float elapsed) { return elapsed >= burst.duration; }

}  // namespace engine
