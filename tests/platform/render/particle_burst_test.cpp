// The clear's confetti, frame by frame: the pieces fly out, turn, fall and
// fade, the same way on every run, and are gone once the burst is over.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ParticleBurst.h"

namespace {

using engine::burstPiece;
using engine::ParticleBurst;
using engine::Piece;
using engine::Vec2;

// As the scene's left corner fires it.
void confetti(ParticleBurst& b) {
    b.count = 45;
    // The 90-frame loop below is tied to this: at 60 frames a second it ends at 1.5 s, so a longer
    // burst needs more frames.
    b.duration = 1.5f;
    b.speed = 26.0f;
    b.direction = 68.0f;
    b.spread = 34.0f;
    b.gravity = 14.0f;
    b.drag = 1.6f;
    b.flutter = true;
    // Must differ from the 12 set in the last test, or that test would compare two identical
    // bursts.
    b.seed = 11;
}

TEST(ParticleBurst, PiecesFlyUpSpinFallAndFadeFrameByFrame) {
    ParticleBurst b;
    confetti(b);
    const Vec2 origin{-3.6f, -6.5f};
    for (int i = 0; i < b.count; ++i) {
        float highest = origin.y, lastY = origin.y, lastAlpha = 1.0f;
        bool rose = false, fell = false, turned = false, faded = false;
        float firstRotation = burstPiece(b, origin, i, 0.0f).rotation;
        for (int frame = 1; frame <= 90; ++frame) {
            const float t = static_cast<float>(frame) / 60.0f;
            const Piece p = burstPiece(b, origin, i, t);
            // A hidden piece counts as faded, and the loop stops before its other fields are read.
            // At the latest this happens at frame 90, where t equals the duration.
            if (!p.shown) {
                faded = true;
                break;
            }
            rose |= p.position.y > lastY;
            // A drop counts only once the piece has risen, so one that merely falls from the
            // origin fails.
            fell |= rose && p.position.y < lastY;
            turned |= p.rotation != firstRotation;
            // Alpha may hold between frames but not grow; starting from 1 also caps the first
            // frame.
            EXPECT_LE(p.alpha, lastAlpha) << "piece " << i << " frame " << frame;
            faded |= p.alpha < 1.0f;
            highest = std::max(highest, p.position.y);
            lastY = p.position.y;
            lastAlpha = p.alpha;
        }
        EXPECT_TRUE(rose && fell && turned && faded) << "piece " << i;
        // With the origin at -6.5, the peak must pass -5.0.
        EXPECT_GT(highest, origin.y + 1.5f) << "piece " << i;
    }
}

TEST(ParticleBurst, FinishesWithinItsDurationAndRepeatsExactly) {
    ParticleBurst b;
    confetti(b);
    for (int i = 0; i < b.count; ++i) {
        // The end is exclusive: at exactly 1.5 s the piece is already hidden, matching burstOver
        // below, which is still false at 1.49 s.
        EXPECT_FALSE(burstPiece(b, {}, i, b.duration).shown) << "piece " << i;
        const Piece a = burstPiece(b, {}, i, 0.7f), again = burstPiece(b, {}, i, 0.7f);
        EXPECT_EQ(a.position, again.position);
        EXPECT_EQ(a.rotation, again.rotation);
    }
    EXPECT_TRUE(engine::burstOver(b, b.duration));
    EXPECT_FALSE(engine::burstOver(b, b.duration - 0.01f));
}

TEST(ParticleBurst, ASeedOfItsOwnScattersDifferently) {
    ParticleBurst a, b;
    confetti(a);
    confetti(b);
    b.seed = 12;
    EXPECT_NE(burstPiece(a, {}, 0, 0.5f).position, burstPiece(b, {}, 0, 0.5f).position);
}

}  // namespace
