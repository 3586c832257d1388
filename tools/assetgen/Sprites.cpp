/*
 * Draws the game's sprites from code: pieces, buttons, cards, captions and backdrops. Each entry
 * of spriteTable() gives an id, a size in world units and a function that paints on a Canvas of
 * that size, centred on the origin with y pointing up. The functions build Shapes, combine them
 * with calls such as unite, intersect and grow, and fill them from back to front, so the order of
 * the calls is the order of the layers. Common looks come from body, raised and label, and colours
 * mostly from one palette. Entries with text keep a reference to the Typesetter, which must
 * outlive the table.
 */
#include "Sprites.h"

#include <cmath>
#include <numbers>

#include "Synth.h"  // Noise: the same scatter on every build

namespace assetgen {

namespace {

// One small palette for everything.
namespace pal {
constexpr Rgba ink = hex(0x3B3355);
constexpr Rgba cream = hex(0xFFF7E8);
constexpr Rgba floorLight = hex(0xF7EEDB);
constexpr Rgba floorDark = hex(0xEFE3CB);
constexpr Rgba coral = hex(0xFF6B57);
constexpr Rgba sun = hex(0xFFC53D);
constexpr Rgba mint = hex(0x3CC49A);
constexpr Rgba sky = hex(0x4DA8DA);
constexpr Rgba grape = hex(0x7B68D6);
constexpr Rgba pink = hex(0xFF8FA3);
constexpr Rgba cocoa = hex(0xA8734A);
constexpr Rgba tangerine = hex(0xF59E4C);
constexpr Rgba slate = hex(0xB5B0C6);
constexpr Rgba navy = hex(0x34406B);
constexpr Rgba white = hex(0xFFFFFF);
}  // namespace pal

constexpr float kPi = std::numbers::pi_v<float>;

// A Shape is a signed distance, negative inside, with a bounding box. The half plane has no real
// bounds, so 1e4 stands for "far beyond any sprite"; it is meant for cutting other shapes, not for
// filling on its own.
Shape halfPlaneBelow(float y) {
    return {[y](V2 p) { return p.y - y; }, {-1e4f, -1e4f, 1e4f, y}};
}
// The mirror of the one above: the distance changes sign and the box now starts at y.
Shape halfPlaneAbove(float y) {
    return {[y](V2 p) { return y - p.y; }, {-1e4f, y, 1e4f, 1e4f}};
}

// The outlined, softly lit body of a character or piece: a darker rim, a
// top-lit fill and a glossy spot at the upper left.
void body(Canvas& c, const Shape& s, Rgba fill, float line, bool gloss = true) {
    // The rim is the whole shape in a darker colour with a smaller copy laid over it, so the
    // outline lies inside the silhouette and a thicker line does not make the piece larger.
    c.fill(s, shade(fill, 0.68f));
    const Shape inner = grow(s, -line);
    // The gradient runs from the bottom to the top of the shape's box, so s needs a box that fits
    // it closely; a loose one would show just a part of the shading.
    c.fill(inner, vertical(shade(fill, 0.9f), s.box.y0, shade(fill, 1.15f), s.box.y1));
    if (gloss) {
        const float w = s.box.x1 - s.box.x0, h = s.box.y1 - s.box.y0;
        // The spot lies 30% across and 74% up the box. For the player's circle of radius 0.28 that
        // is (-0.112, 0.134). Cutting it with the inner shape keeps it off the rim.
        const V2 at{s.box.x0 + 0.3f * w, s.box.y0 + 0.74f * h};
        c.fill(intersect(inner, rotate(ellipse(at, 0.16f * w, 0.09f * h), at, 35.0f)), withAlpha(pal::white, 0.55f),
               2.0f);
    }
}

// A drop shadow under a UI piece, then the piece.
void raised(Canvas& c, const Shape& s, Rgba fill, float line, float drop = 0.05f) {
    // The shadow goes down first, or it would darken the piece itself.
    c.shadow(s, {0, -drop}, 0.06f, withAlpha(pal::ink, 0.3f));
    // The bevel after this is the inner shape minus a copy of itself moved down by 0.05. What
    // remains is a sliver along the edges that face up, whatever the outline of the piece.
    body(c, s, fill, line, false);
    // A lighter band along the top edge: a soft bevel.
    c.fill(intersect(grow(s, -line), subtract(grow(s, -line), translate(grow(s, -line), {0, -0.05f}))),
           withAlpha(pal::white, 0.35f));
}

// Two eyes with a white glint; look moves the pupils (world units).
void eyes(Canvas& c, V2 mid, float spacing, float r, V2 look = {0, 0}) {
    for (float sx : {-1.0f, 1.0f}) {
        // With no white around the pupils, look moves the whole eye, glint included.
        const V2 e{mid.x + sx * spacing / 2 + look.x, mid.y + look.y};
        c.fill(ellipse(e, r * 0.85f, r * 1.1f), pal::ink);
        // The glint sits to the left in both eyes and is not mirrored, since both are lit from the
        // same side, like the gloss in body().
        c.fill(circle({e.x - r * 0.3f, e.y + r * 0.4f}, r * 0.35f), pal::white);
    }
}

// Both cheeks lie at mid.y, half the spacing to each side. The last argument softens their edges
// by a fixed number of pixels, so they stay soft at any scale.
void blush(Canvas& c, V2 mid, float spacing, float r) {
    for (float sx : {-1.0f, 1.0f})
        c.fill(ellipse({mid.x + sx * spacing / 2, mid.y}, r, r * 0.6f), withAlpha(pal::pink, 0.7f), 2.5f);
}

// A smile: the lower part of a ring.
void smile(Canvas& c, V2 at, float r, float width) {
    // The ring's centre is raised by 0.6 r and the ring is cut at 0.1 r above the given point,
    // which leaves a shallow arc. For the player's r of 0.05 at y -0.075, the centre is at -0.045,
    // the cut at -0.07 and the lowest point of the arc near -0.095.
    c.fill(intersect(ring({at.x, at.y + r * 0.6f}, r, width / 2), halfPlaneBelow(at.y + r * 0.1f)), pal::ink);
}

// ---- Text helpers ----

// Fits text into a box of the canvas (world units) and draws it.
void label(Canvas& c, const Typesetter& t, Script sc, const std::string& s, V2 at, float boxW, float boxH, float maxPx,
           const TextStyle& style, float outline = 0.12f, const std::function<Rgba(V2)>* fill = nullptr) {
    // The box is given in world units and converted to pixels here, but maxPx is in pixels already
    // and does not follow the canvas scale. The size the typesetter picks depends on the box, the
    // cap and the outline, so a longer text comes out smaller.
    const TextBlock b = t.set(sc, s, static_cast<int>(boxW * c.ppu()), static_cast<int>(boxH * c.ppu()),
                              static_cast<int>(maxPx), outline);
    if (fill)
        drawText(c, b, at, *fill, style);
    else
        drawText(c, b, at, style);
}

TextStyle inkOnWhite() {
    TextStyle s;
    s.fill = pal::ink;
    s.outline = pal::white;
    return s;
}

TextStyle whiteOnInk() {
    TextStyle s;
    s.fill = pal::white;
    s.outline = withAlpha(pal::ink, 0.9f);
    return s;
}

// ---- Characters and pieces ----

}  // namespace

// Stands outside the unnamed namespace, which is closed and opened again around it, so that other
// source files can link to it; drawGoal does the same. The radius of 0.28 leaves 0.02 free on each
// side of the 0.6 sprite.
void drawPlayer(Canvas& c) {
    const float r = 0.28f;
    body(c, circle({0, 0}, r), pal::coral, 0.035f);
    eyes(c, {0, 0.03f}, 0.17f, 0.042f, {0.0f, 0.01f});
    blush(c, {0, -0.06f}, 0.3f, 0.045f);
    smile(c, {0, -0.075f}, 0.05f, 0.02f);
}

namespace {

// The softness of a fill is in pixels, so 0.08 world units are multiplied by ppu to look the same
// at any resolution. The offset and blur of Canvas::shadow, in contrast, are in world units.
void drawShadow(Canvas& c, float r) { c.fill(circle({0, 0}, r), withAlpha(pal::ink, 0.38f), 0.08f * c.ppu()); }

void drawEnemy(Canvas& c) {
    const float r = 0.3f;
    // Two soft horns behind the head.
    for (float sx : {-1.0f, 1.0f}) {
        // The factor sx mirrors the horn and thereby reverses the winding of its corners, so this
        // relies on polygon working in either order, as do the other mirrored polygons below.
        // Growing by 0.025 rounds the corners.
        const Shape horn = grow(polygon({{sx * 0.1f, 0.18f}, {sx * 0.27f, 0.16f}, {sx * 0.25f, 0.31f}}), 0.025f);
        body(c, horn, pal::sun, 0.02f, false);
    }
    // Drawn after the horns to hide their roots. Centred at -0.03, the head reaches down to -0.33
    // while the horns reach up to about 0.335, so both fit the sprite's half height of 0.35.
    body(c, circle({0, -0.03f}, r), pal::grape, 0.035f);
    // Cross brows over the eyes.
    for (float sx : {-1.0f, 1.0f}) c.fill(capsule({sx * 0.17f, 0.1f}, {sx * 0.05f, 0.05f}, 0.02f), pal::ink);
    eyes(c, {0, -0.0f}, 0.2f, 0.04f, {0, -0.01f});
    // A flat, grumpy mouth.
    c.fill(capsule({-0.06f, -0.14f}, {0.06f, -0.14f}, 0.018f), pal::ink);
}

void drawPenguin(Canvas& c) {
    // The flippers come before the body, so that the body covers the ends where they join it.
    const float r = 0.3f;
    // Flippers.
    for (float sx : {-1.0f, 1.0f})
        body(c, rotate(ellipse({sx * 0.28f, -0.06f}, 0.06f, 0.14f), {sx * 0.28f, -0.06f}, sx * 25.0f), pal::navy, 0.02f,
             false);
    body(c, circle({0, 0}, r), pal::navy, 0.035f);
    // White face and belly, heart-shaped at the top.
    const Shape face =
        unite(unite(circle({-0.09f, 0.02f}, 0.14f), circle({0.09f, 0.02f}, 0.14f)), ellipse({0, -0.1f}, 0.2f, 0.16f));
    // Cutting the face with the body less its 0.035 rim keeps the navy outline whole all the way
    // round.
    c.fill(intersect(face, circle({0, 0}, r - 0.035f)), pal::cream);
    eyes(c, {0, 0.04f}, 0.16f, 0.036f);
    // Beak.
    const Shape beak = grow(polygon({{-0.06f, -0.03f}, {0.06f, -0.03f}, {0, -0.1f}}), 0.012f);
    c.fill(beak, shade(pal::tangerine, 0.8f));
    // Shrinking by the 0.012 that the beak was grown by gives back the plain triangle, framed by
    // the darker layer beneath.
    c.fill(grow(beak, -0.012f), pal::sun);
    blush(c, {0, -0.07f}, 0.28f, 0.035f);
}

void drawCat(Canvas& c) {
    const float r = 0.29f;
    for (float sx : {-1.0f, 1.0f}) {
        const Shape ear = grow(polygon({{sx * 0.07f, 0.18f}, {sx * 0.29f, 0.12f}, {sx * 0.25f, 0.31f}}), 0.03f);
        // The ears precede the head, which then covers their lower edge. The pink inside is a
        // smaller triangle drawn on top, within the ear's rim.
        body(c, ear, pal::tangerine, 0.03f, false);
        c.fill(grow(polygon({{sx * 0.13f, 0.19f}, {sx * 0.24f, 0.165f}, {sx * 0.225f, 0.26f}}), 0.01f),
               withAlpha(pal::pink, 0.9f));
    }
    // Slightly wider than high: 0.31 by 0.29, inside the sprite's half size of 0.35.
    body(c, ellipse({0, -0.03f}, r + 0.02f, r), pal::tangerine, 0.035f);
    // Stripes on the forehead.
    for (float x : {-0.06f, 0.0f, 0.06f})
        c.fill(capsule({x, 0.2f}, {x, 0.13f + (x == 0 ? -0.02f : 0)}, 0.016f), shade(pal::tangerine, 0.78f));
    // Happy closed eyes: little arches.
    for (float sx : {-1.0f, 1.0f})
        c.fill(intersect(ring({sx * 0.1f, 0.0f}, 0.045f, 0.014f), halfPlaneAbove(0.0f)), pal::ink);
    // Nose and mouth.
    c.fill(grow(polygon({{-0.025f, -0.055f}, {0.025f, -0.055f}, {0, -0.08f}}), 0.006f), pal::pink);
    // Two lower half rings of radius 0.025, centred 0.025 to each side, meet at x = 0 under the
    // nose and form the cat's curved mouth. Changing the radius without the offset would open a
    // gap or make them cross.
    for (float sx : {-1.0f, 1.0f})
        c.fill(intersect(ring({sx * 0.025f, -0.09f}, 0.025f, 0.008f), halfPlaneBelow(-0.09f)), pal::ink);
    // Whiskers.
    for (float sx : {-1.0f, 1.0f})
        for (float dy : {0.0f, -0.04f})
            c.fill(capsule({sx * 0.17f, -0.06f + dy}, {sx * 0.3f, -0.04f + dy * 1.6f}, 0.006f),
                   withAlpha(pal::ink, 0.7f));
    blush(c, {0, -0.05f}, 0.3f, 0.035f);
}

void drawBear(Canvas& c) {
    for (float sx : {-1.0f, 1.0f}) {
        // The ears reach 0.39 sideways and 0.38 up, which is why the bear has a 0.9 sprite while
        // the enemy, the penguin and the cat have 0.7.
        body(c, circle({sx * 0.27f, 0.26f}, 0.12f), pal::cocoa, 0.03f, false);
        c.fill(circle({sx * 0.27f, 0.26f}, 0.06f), shade(pal::cocoa, 1.35f));
    }
    body(c, circle({0, -0.02f}, 0.36f), pal::cocoa, 0.035f);
    // A shade factor above 1 lightens: the muzzle is the fur colour at 1.5, so it follows when the
    // fur colour changes.
    c.fill(ellipse({0, -0.13f}, 0.15f, 0.11f), shade(pal::cocoa, 1.5f));
    eyes(c, {0, 0.05f}, 0.22f, 0.04f);
    c.fill(ellipse({0, -0.09f}, 0.05f, 0.035f), pal::ink);
    smile(c, {0, -0.15f}, 0.035f, 0.016f);
    blush(c, {0, -0.07f}, 0.4f, 0.04f);
}

void drawPanel(Canvas& c) {
    // Sized from the canvas, with a margin of 0.02. The 3.0 by 0.3 sprite gives hw 1.48 and hh
    // 0.13, and using hh as the corner radius makes both ends half circles.
    const float hw = c.halfW() - 0.02f, hh = c.halfH() - 0.02f;
    const Shape s = roundRect({0, 0}, hw, hh, hh);
    body(c, s, pal::sky, 0.03f, false);
    // A light stripe along the top: it reads as springy.
    c.fill(roundRect({0, hh * 0.32f}, hw - hh * 0.9f, hh * 0.2f, hh * 0.2f), withAlpha(pal::white, 0.6f));
}

void drawBumper(Canvas& c) {
    // The 0.37 radius leaves 0.03 to the edge of the 0.8 sprite.
    body(c, circle({0, 0}, 0.37f), pal::sky, 0.035f);
    c.fill(ring({0, 0}, 0.22f, 0.03f), withAlpha(pal::white, 0.7f));
    c.fill(circle({0, 0}, 0.08f), pal::white);
}

}  // namespace

// Both states share the halo, rim and outer ring, so swapping one sprite for the other in place
// changes the colour and the centre without any shift.
void drawGoal(Canvas& c, bool cleared) {
    const Rgba base = cleared ? pal::sun : pal::mint;
    c.fill(circle({0, 0}, 0.58f), withAlpha(base, 0.28f), 0.08f * c.ppu());
    c.fill(circle({0, 0}, 0.47f), shade(base, 0.72f));
    // The gradient limits of -0.45 and 0.45 enclose the 0.435 disc. They are fixed numbers, so
    // they need changing along with the radius.
    c.fill(circle({0, 0}, 0.435f), vertical(shade(base, 0.95f), -0.45f, shade(base, 1.2f), 0.45f));
    c.fill(ring({0, 0}, 0.3f, 0.035f), withAlpha(pal::white, 0.75f));
    if (cleared) {
        const Shape st = grow(star({0, 0}, 0.22f, 0.1f, 5), 0.02f);
        c.fill(st, shade(pal::sun, 0.7f));
        // Shrinking by 0.03 leaves the darker star showing as a rim around the white one.
        c.fill(grow(st, -0.03f), pal::white);
    } else {
        c.fill(ring({0, 0}, 0.15f, 0.03f), withAlpha(pal::white, 0.75f));
        c.fill(circle({0, 0}, 0.05f), pal::white);
    }
}

namespace {

void drawGoalMark(Canvas& c) {
    // A plump arrow pointing down at the goal.
    const Shape head = grow(polygon({{-0.2f, 0.02f}, {0.2f, 0.02f}, {0, -0.2f}}), 0.04f);
    const Shape stem = roundRect({0, 0.12f}, 0.08f, 0.12f, 0.04f);
    // Joined before it is drawn, so that one rim goes round the whole arrow. Two separate bodies
    // would leave a dark line where stem and head meet. The stem ends at y = 0, inside the head,
    // so there is no gap.
    const Shape arrow = unite(head, stem);
    c.shadow(arrow, {0, -0.03f}, 0.04f, withAlpha(pal::ink, 0.3f));
    body(c, arrow, pal::sun, 0.035f, false);
}

void drawComeOn(Canvas& c, const Typesetter& t, Script sc, const std::string& text) {
    const Shape pill = roundRect({0, 0}, c.halfW() - 0.03f, c.halfH() - 0.04f, c.halfH());
    c.shadow(pill, {0, -0.025f}, 0.04f, withAlpha(pal::ink, 0.3f));
    body(c, pill, pal::mint, 0.025f, false);
    // The text box is smaller than the pill, 0.95 by 0.28 on the 1.2 by 0.4 sprite, which keeps
    // the letters clear of the round ends.
    label(c, t, sc, text, {0, 0.005f}, 2 * c.halfW() - 0.25f, 2 * c.halfH() - 0.12f, 64, whiteOnInk(), 0.0f);
}

void drawArrowShaft(Canvas& c) {
    // Along +x towards the tip, widening a little; stretched to the pull's length.
    const float hw = c.halfW(), hh = c.halfH() - 0.01f;
    // Runs the full width with no side margin, from 45% of the height at the tail to the full
    // height at the tip.
    const Shape band = polygon({{-hw, -hh * 0.45f}, {hw, -hh}, {hw, hh}, {-hw, hh * 0.45f}});
    c.fill(band, withAlpha(pal::ink, 0.45f));
    // The white gains opacity along the shaft: 0.7 at x = -hw, 0.85 in the middle and 1.0 at x =
    // hw.
    c.fill(grow(band, -0.022f), [hw](V2 p) { return withAlpha(pal::white, 0.7f + 0.3f * (p.x + hw) / (2 * hw)); });
}

void drawArrowTip(Canvas& c) {
    // Round, since the tip is never turned.
    c.fill(circle({0, 0}, 0.2f), withAlpha(pal::ink, 0.35f), 0.04f * c.ppu());
    c.fill(ring({0, 0}, 0.17f, 0.035f), pal::white);
    c.fill(circle({0, 0}, 0.075f), pal::coral);
    c.fill(ring({0, 0}, 0.075f, 0.012f), shade(pal::coral, 0.7f));
}

void drawHole(Canvas& c) {
    c.fill(circle({0, 0}, 0.43f), withAlpha(pal::floorDark, 1.0f));
    c.fill(circle({0, 0}, 0.4f), shade(pal::ink, 0.55f));
    // The darkest disc is moved down by 0.04 and has a wide soft edge, so more of the lighter wall
    // shows at the top and the hole looks deep.
    c.fill(circle({0, -0.04f}, 0.34f), shade(pal::ink, 0.3f), 0.1f * c.ppu());
    // Lit far rim.
    c.fill(intersect(ring({0, 0}, 0.4f, 0.025f), halfPlaneBelow(-0.05f)), withAlpha(pal::slate, 0.8f), 2.0f);
}

void drawFloor(Canvas& c) {
    const float hw = c.halfW(), hh = c.halfH();
    const Shape area = roundRect({0, 0}, hw - 0.04f, hh - 0.04f, 0.3f);
    c.fill(area, shade(pal::floorDark, 0.85f));
    // 0.06 inside an area that already keeps 0.04 from the edge, so the tiles begin 0.1 in from
    // the sprite's border.
    const Shape inner = grow(area, -0.06f);
    const float tile = 0.5f;
    c.fill(inner, [tile](V2 p) {
        // floor and not a plain cast: a cast rounds towards zero, so x = -0.2 and x = 0.2 would
        // both land in tile 0 and the tiles along the axes would be twice as wide. With floor they
        // are tiles -1 and 0. The test of the lowest bit also works for negative sums.
        const int ix = static_cast<int>(std::floor(p.x / tile)), iy = static_cast<int>(std::floor(p.y / tile));
        return ((ix + iy) & 1) ? pal::floorDark : pal::floorLight;
    });
    // A soft inner shade along the edge where bodies fall off.
    c.fill(subtract(inner, grow(inner, -0.12f)), withAlpha(pal::ink, 0.06f), 0.12f * c.ppu());
}

// One piece of confetti, white so that each piece can be tinted its own
// colour where it is drawn: a strip of paper with a lighter face.
void drawConfettiPiece(Canvas& c) {
    const Shape piece = roundRect({0, 0}, c.halfW() - 0.01f, 0.45f * c.halfH(), 0.015f);
    // The grey edge survives tinting as a darker tone of the same colour, because a tint
    // multiplies the pixels.
    c.fill(piece, shade(pal::white, 0.82f));
    c.fill(grow(piece, -0.012f), pal::white);
}

// A spark of the clear burst: a four-pointed glint.
void drawSpark(Canvas& c) {
    // The glow and both stars scale with this radius, so the spark can be resized in the table
    // alone.
    const float r = c.halfW() - 0.01f;
    c.fill(circle({0, 0}, 0.45f * r), withAlpha(pal::sun, 0.35f), 0.3f * r * c.ppu());
    c.fill(star({0, 0}, r, 0.22f * r, 4, 90.0f), pal::sun);
    c.fill(star({0, 0}, 0.6f * r, 0.14f * r, 4, 90.0f), pal::white);
}

// The wave of the clear burst: a bright ring that widens and fades.
void drawBurstRing(Canvas& c) {
    const float r = c.halfW() - 0.04f;
    // ring takes a middle radius and half a width, so the outer edge lies exactly at r. On the 1.0
    // sprite r is 0.46 and the band covers 0.36 to 0.46.
    c.fill(ring({0, 0}, r - 0.05f, 0.05f), withAlpha(pal::sun, 0.9f));
    c.fill(ring({0, 0}, r - 0.05f, 0.018f), withAlpha(pal::white, 0.9f));
}

// The sheet that dims the board under a result overlay: the whole view, at
// its own size so that it is drawn unscaled (one colour: a small file).
void drawDim(Canvas& c) { c.fill(roundRect({0, 0}, c.halfW() + 0.1f, c.halfH() + 0.1f, 0.0f), withAlpha(pal::ink, 0.5f)); }

// ---- Menu and overlays ----

Rgba bandColour(int stage) { return stage <= 20 ? pal::mint : stage <= 40 ? pal::sky : pal::coral; }

void drawStageButton(Canvas& c, const Typesetter& t, int n) {
    // Centred a little above the origin to leave more room below, where raised() puts the shadow.
    // The locked button uses the same rectangle, so the two can replace each other.
    const Shape s = roundRect({0, 0.02f}, 0.42f, 0.42f, 0.16f);
    // The colour changes after stages 20 and 40: 20 is mint, 21 and 40 are sky, 41 is coral.
    raised(c, s, bandColour(n), 0.035f);
    label(c, t, Script::Latin, std::to_string(n), {0, 0.03f}, 0.62f, 0.5f, 60, whiteOnInk(), 0.1f);
}

// Everything scales with s around at: an upper half ring, two short legs that carry it down, and a
// case whose top, at 0.03 s, overlaps the ends of the legs.
void padlock(Canvas& c, V2 at, float s, Rgba col) {
    c.fill(intersect(ring({at.x, at.y + 0.05f * s}, 0.14f * s, 0.035f * s), halfPlaneAbove(at.y + 0.02f * s)), col);
    c.fill(capsule({at.x - 0.14f * s, at.y + 0.05f * s}, {at.x - 0.14f * s, at.y - 0.02f * s}, 0.035f * s), col);
    c.fill(capsule({at.x + 0.14f * s, at.y + 0.05f * s}, {at.x + 0.14f * s, at.y - 0.02f * s}, 0.035f * s), col);
    c.fill(roundRect({at.x, at.y - 0.13f * s}, 0.21f * s, 0.16f * s, 0.05f * s), col);
}

void drawStageLocked(Canvas& c) {
    const Shape s = roundRect({0, 0.02f}, 0.42f, 0.42f, 0.16f);
    raised(c, s, pal::slate, 0.035f);
    padlock(c, {0, 0.03f}, 1.0f, withAlpha(pal::ink, 0.55f));
    // The keyhole is painted in the button's own colour, so it seems cut through the lock. Its y
    // follows from the padlock's place: 0.03 - 0.13 = -0.1 is the middle of the case.
    c.fill(circle({0, -0.1f}, 0.03f), withAlpha(pal::slate, 1.0f));
}

void drawArrow(Canvas& c) {
    // A plump arrow pointing right; the left button is this one mirrored.
    const Shape arrow = grow(
        unite(roundRect({-0.16f, 0.02f}, 0.2f, 0.11f, 0.02f), polygon({{0.0f, 0.3f}, {0.37f, 0.02f}, {0.0f, -0.26f}})),
        0.04f);
    raised(c, arrow, pal::sun, 0.035f);
}

// The signs for buttons and cards. A new value also needs a case in icon(): the switch there has
// no default and would draw nothing for it.
enum class Icon { Retry, Next, Menu, Bubble, Pause, Bulb };

void icon(Canvas& c, Icon k, V2 at, float s) {
    const Rgba w = pal::white;
    switch (k) {
        case Icon::Retry: {
            // A ring with a gap at the upper right and an arrowhead at its top end: turn clockwise.
            const float r = 0.14f * s, far = 0.4f * s;
            // Gives points on a circle of radius 0.4 s, well outside the ring's outer edge at 0.18
            // s. The polygon through them therefore cuts cleanly through the whole band between 20
            // and 90 degrees, and the arrowhead sits at the 90 degree end.
            auto at_ = [&](float deg) {
                const float a = deg * kPi / 180.0f;
                return V2{at.x + far * std::cos(a), at.y + far * std::sin(a)};
            };
            c.fill(subtract(ring(at, r, 0.04f * s), polygon({at, at_(20), at_(55), at_(90)})), w);
            c.fill(grow(polygon({{at.x - 0.01f * s, at.y + r + 0.09f * s},
                                 {at.x + 0.11f * s, at.y + r},
                                 {at.x - 0.01f * s, at.y + r - 0.09f * s}}),
                        0.012f * s),
                   w);
            break;
        }
        case Icon::Next:
            c.fill(grow(polygon({{at.x - 0.09f * s, at.y + 0.14f * s},
                                 {at.x + 0.14f * s, at.y},
                                 {at.x - 0.09f * s, at.y - 0.14f * s}}),
                        0.025f * s),
                   w);
            break;
        case Icon::Menu:
            for (int i = 0; i < 4; ++i) {
                // i % 2 picks the column and i / 2 the row: 0 is upper left, 1 upper right, 2
                // lower left and 3 lower right.
                const float x = at.x + ((i % 2) ? 0.07f : -0.07f) * s, y = at.y + ((i / 2) ? -0.07f : 0.07f) * s;
                c.fill(roundRect({x, y}, 0.055f * s, 0.055f * s, 0.02f * s), w);
            }
            break;
        case Icon::Pause:
            for (float sx : {-1.0f, 1.0f})
                c.fill(roundRect({at.x + sx * 0.065f * s, at.y}, 0.04f * s, 0.13f * s, 0.025f * s), w);
            break;
        case Icon::Bulb: {
            // A light bulb: a round glass on a short base.
            c.fill(circle({at.x, at.y + 0.04f * s}, 0.12f * s), w);
            c.fill(roundRect({at.x, at.y - 0.1f * s}, 0.06f * s, 0.04f * s, 0.015f * s), w);
            c.fill(roundRect({at.x, at.y - 0.16f * s}, 0.04f * s, 0.02f * s, 0.01f * s), w);
            break;
        }
        case Icon::Bubble: {
            // The tail starts inside the ellipse, and the two are united so that they fill as one
            // shape.
            const Shape b = unite(ellipse({at.x, at.y + 0.02f * s}, 0.17f * s, 0.13f * s),
                                  grow(polygon({{at.x - 0.1f * s, at.y - 0.05f * s},
                                                {at.x - 0.02f * s, at.y - 0.08f * s},
                                                {at.x - 0.14f * s, at.y - 0.17f * s}}),
                                       0.01f * s));
            c.fill(b, w);
            break;
        }
    }
}

void drawPillButton(Canvas& c, const Typesetter& t, Rgba col, Icon k, Script sc, const std::string& text) {
    const float hw = c.halfW() - 0.05f, hh = c.halfH() - 0.08f;
    const Shape s = roundRect({0, 0.03f}, hw, hh, hh);
    raised(c, s, col, 0.035f, 0.05f);
    // The layout is measured from the round ends. On a 1.6 by 0.8 button hw is 0.75 and hh 0.32,
    // so the icon stands at -0.478, and the text runs from -0.258 to 0.606: a box 0.864 wide
    // centred at 0.174. The 1.4 wide share buttons leave just 0.664 for it.
    const float iconX = -hw + hh * 0.85f;
    icon(c, k, {iconX, 0.03f}, 0.85f);
    const float textLeft = iconX + 0.22f, textRight = hw - hh * 0.45f;
    label(c, t, sc, text, {(textLeft + textRight) / 2, 0.035f}, textRight - textLeft, 2 * hh - 0.2f, 72, whiteOnInk(),
          0.08f);
}

void drawSadPlayer(Canvas& c, V2 at) {
    c.shadow(circle(at, 0.36f), {0.04f, -0.06f}, 0.08f, withAlpha(pal::ink, 0.25f));
    body(c, circle(at, 0.36f), pal::coral, 0.04f);
    // Eyes screwed shut, a wobbly frown and a drop of sweat.
    for (float sx : {-1.0f, 1.0f}) {
        // Each eye is two strokes that start apart on the side of the nose and meet at the outer
        // end. The factor sx mirrors them.
        const V2 e{at.x + sx * 0.12f, at.y + 0.05f};
        c.fill(capsule({e.x - sx * 0.06f, e.y + 0.04f}, {e.x + sx * 0.03f, e.y}, 0.018f), pal::ink);
        c.fill(capsule({e.x - sx * 0.06f, e.y - 0.04f}, {e.x + sx * 0.03f, e.y}, 0.018f), pal::ink);
    }
    // The upper half of a ring, cut through its centre, bends the mouth down at the corners.
    c.fill(intersect(ring({at.x, at.y - 0.17f}, 0.07f, 0.016f), halfPlaneAbove(at.y - 0.17f)), pal::ink);
    const V2 d{at.x + 0.3f, at.y + 0.26f};
    const Shape drop =
        unite(circle(d, 0.07f),
              grow(polygon({{d.x - 0.06f, d.y + 0.03f}, {d.x + 0.06f, d.y + 0.03f}, {d.x, d.y + 0.16f}}), 0.005f));
    // The sweat drop is a circle joined with a triangle that points up, drawn dark and then
    // smaller and lighter for an outline.
    c.fill(drop, shade(pal::sky, 0.75f));
    c.fill(grow(drop, -0.015f), shade(pal::sky, 1.2f));
}

// Picks the ribbon's colour and what fills the upper half of the card: a star pair at the sides,
// the sad player or the pause sign.
enum class Card { Clear, Miss, Pause };

// The result card (and the pause card): a ribbon with the word at the top,
// room for a caption in the upper half and for the buttons in the lower half.
void drawResultPanel(Canvas& c, const Typesetter& t, Card kind, Script sc, const std::string& word) {
    const bool clear = kind == Card::Clear;
    // The measures here are fixed for the 6 by 4 sprite and do not follow the canvas. The card
    // spans y -1.85 to 1.55, the same limits as the gradient below, and the ribbon above it ends
    // at 1.96, just inside the top edge at 2.
    const Shape card = roundRect({0, -0.15f}, 2.85f, 1.7f, 0.4f);
    c.shadow(card, {0, -0.08f}, 0.12f, withAlpha(pal::ink, 0.35f));
    c.fill(card, shade(pal::cream, 0.8f));
    c.fill(grow(card, -0.05f), vertical(shade(pal::cream, 0.97f), -1.85f, pal::cream, 1.55f));
    c.fill(roundRect({0, -0.1f}, 2.4f, 0.012f, 0.012f), withAlpha(pal::ink, 0.12f));

    const Rgba band = clear ? pal::coral : kind == Card::Miss ? pal::grape : pal::sky;
    for (float sx : {-1.0f, 1.0f}) {
        // The tails start at x 1.2, under the ribbon that reaches 1.5, so they must be drawn
        // before it. The corner at 1.76 between the two at 1.98 makes the notch.
        const Shape tail = polygon(
            {{sx * 1.2f, 1.74f}, {sx * 1.98f, 1.74f}, {sx * 1.76f, 1.51f}, {sx * 1.98f, 1.28f}, {sx * 1.2f, 1.28f}});
        c.shadow(tail, {0, -0.04f}, 0.05f, withAlpha(pal::ink, 0.25f));
        c.fill(grow(tail, 0.0f), shade(band, 0.62f));
        c.fill(grow(tail, -0.03f), shade(band, 0.8f));
    }
    const Shape ribbon = roundRect({0, 1.67f}, 1.5f, 0.29f, 0.1f);
    c.shadow(ribbon, {0, -0.05f}, 0.06f, withAlpha(pal::ink, 0.3f));
    body(c, ribbon, band, 0.035f, false);
    TextStyle st = whiteOnInk();
    st.fill = clear ? hex(0xFFF1B8) : pal::white;
    label(c, t, sc, word, {0, 1.68f}, 2.4f, 0.48f, 120, st, 0.09f);

    if (clear) {
        Noise rnd(7);
        for (float sx : {-1.0f, 1.0f}) {
            const V2 at{sx * 2.3f, 0.95f};
            // The tilt takes its sign from sx, so the two stars lean in mirrored directions. They
            // stand at the sides and leave the middle free, where the other kinds draw a figure.
            const Shape big = grow(star(at, 0.22f, 0.1f, 5, 90.0f + sx * 12.0f), 0.025f);
            c.fill(big, shade(pal::sun, 0.7f));
            c.fill(grow(big, -0.035f), pal::sun);
            c.fill(star({sx * 1.95f, 0.45f}, 0.09f, 0.04f, 5, 90.0f - sx * 10.0f), withAlpha(pal::sun, 0.8f));
        }
    } else if (kind == Card::Miss) {
        drawSadPlayer(c, {0, 0.78f});
    } else {
        raised(c, circle({0, 0.8f}, 0.36f), pal::sky, 0.035f);
        icon(c, Icon::Pause, {0, 0.8f}, 2.0f);
    }
}

// The top bar's pause button: round, two bars.
void drawPauseButton(Canvas& c) {
    // The shadow drop is 0.03 instead of raised()'s default of 0.05, to suit the small 0.7 sprite.
    raised(c, circle({0, 0.02f}, c.halfW() - 0.06f), pal::sky, 0.03f, 0.03f);
    icon(c, Icon::Pause, {0, 0.02f}, 1.15f);
}

// Dims the stage under the pause card; drawn small, stretched over the view.
void drawVeil(Canvas& c) { c.fill(roundRect({0, 0}, c.halfW() + 1, c.halfH() + 1, 0), withAlpha(pal::ink, 0.55f)); }

// Beside the retry button when no life is left: an ad comes first, then
// five lives.
void drawRetryAdMark(Canvas& c, const Typesetter& t, Script sc, const std::string& ad) {
    const float hw = c.halfW() - 0.03f, hh = c.halfH() - 0.03f;
    const Shape pill = roundRect({0, 0}, hw, hh, hh);
    c.shadow(pill, {0, -0.02f}, 0.03f, withAlpha(pal::ink, 0.3f));
    c.fill(pill, pal::white);
    c.fill(grow(pill, -0.02f), pal::cream);
    // Three parts share the pill. With hw at 0.77 the badge covers x -0.72 to -0.22, the heart is
    // centred at 0.12, and the box for "+5" runs from 0.29 to 0.71. Widening one means moving the
    // others.
    const Shape badge = roundRect({-hw + 0.3f, 0}, 0.25f, hh - 0.05f, 0.06f);
    c.fill(badge, pal::sun);
    label(c, t, sc, ad, {-hw + 0.3f, 0.005f}, 0.44f, 2 * hh - 0.14f, 48, inkOnWhite(), 0.0f);
    const V2 h{0.12f, 0.005f};
    c.fill(heart(h, 0.24f), shade(pal::coral, 0.7f));
    c.fill(grow(heart(h, 0.24f), -0.014f), pal::coral);
    label(c, t, Script::Latin, "+5", {0.5f, 0.005f}, 0.42f, 2 * hh - 0.1f, 52, inkOnWhite(), 0.0f);
}

void drawTopBar(Canvas& c) {
    const float hw = c.halfW(), hh = c.halfH();
    // Reaches 0.2 past both sides of the canvas, so the rounded corners fall almost wholly outside
    // it and the bar seems to run on. Its top, 0.06 + hh - 0.06, lies exactly on the upper edge.
    const Shape bar = roundRect({0, 0.06f}, hw + 0.2f, hh - 0.06f, 0.25f);
    c.shadow(bar, {0, -0.04f}, 0.06f, withAlpha(pal::ink, 0.35f));
    c.fill(bar, vertical(shade(pal::navy, 0.9f), -hh, shade(pal::navy, 1.1f), hh));
    c.fill(roundRect({0, -hh + 0.08f}, hw, 0.012f, 0.012f), withAlpha(pal::white, 0.15f));
    // The row where the life icons stand (x -2.5 to -1.3), under the stage's number.
    c.fill(roundRect({-1.9f, 0.0f}, 0.82f, 0.17f, 0.17f), withAlpha(shade(pal::navy, 0.6f), 0.9f));
}

void drawLife(Canvas& c) {
    // The heart fills the canvas but for 0.03: on the 0.28 icon its size is 0.25.
    const float s = 2 * c.halfW() - 0.03f;
    const Shape h = heart({0, 0.005f}, s);
    c.fill(h, shade(pal::coral, 0.7f));
    c.fill(grow(h, -0.012f), vertical(shade(pal::coral, 0.95f), -0.1f, shade(pal::coral, 1.2f), 0.1f));
    c.fill(ellipse({-0.055f, 0.05f}, 0.03f, 0.018f), withAlpha(pal::white, 0.7f));
}

void drawShare(Canvas& c, const Typesetter& t, Rgba col, const std::string& text) {
    drawPillButton(c, t, col, Icon::Bubble, Script::Latin, text);
}

void drawTitle(Canvas& c, const Typesetter& t, Script sc, const std::string& text) {
    const float boxW = 2 * c.halfW() - 0.2f, boxH = 2 * c.halfH() - 0.12f;
    // A wide white rim under the ink outline lifts the name off any background.
    const TextBlock rim =
        t.set(sc, text, static_cast<int>(boxW * c.ppu()), static_cast<int>(boxH * c.ppu()), 400, 0.16f);
    // Passing rim.px as the largest size keeps the letters from growing beyond the rim's, which
    // the thinner outline would otherwise allow. Both layers are centred on the same point, so the
    // rim shows evenly around the name.
    const TextBlock name =
        t.set(sc, text, static_cast<int>(boxW * c.ppu()), static_cast<int>(boxH * c.ppu()), rim.px, 0.08f);
    TextStyle under;
    under.fill = pal::white;
    // Fill and outline are the same white, which turns the lower layer into one solid, swollen
    // silhouette that alone carries the shadow.
    under.outline = pal::white;
    under.shadow = withAlpha(pal::ink, 0.45f);
    under.shadowDrop = 0.05f;
    under.shadowBlur = 8;
    // The rim decides the size; the thinner name fits the same box at it.
    drawText(c, rim, {0, 0}, under);
    TextStyle st;
    st.outline = pal::ink;
    drawText(c, name, {0, 0}, vertical(shade(pal::coral, 0.9f), -0.4f, hex(0xFF9A6B), 0.4f), st);
}

// The bands at the top and the bottom of the menu.
void drawMenuBand(Canvas& c, bool top) {
    const float hw = c.halfW(), hh = c.halfH();
    // Must agree with the band's own measures below. In the 2.0 high header hh is 1, and the
    // band's lower side is 0.3 - 1.16 = -0.86, which equals -hh + 0.14. In the 2.6 high footer the
    // upper side is -0.3 + 1.5 = 1.2, which equals hh - 0.1. The opposite side lies off the
    // canvas, so its round corners are not seen.
    const float edge = top ? -hh + 0.14f : hh - 0.1f;  // the rounded edge facing the list
    const Shape band = top ? roundRect({0, 0.3f}, hw, hh + 0.16f, 0.4f) : roundRect({0, -0.3f}, hw, hh + 0.2f, 0.4f);
    if (top) c.shadow(band, {0, -0.06f}, 0.08f, withAlpha(pal::ink, 0.4f));
    c.fill(band, vertical(shade(pal::navy, 0.85f), -hh, shade(pal::navy, 1.12f), hh));
    // A light line along the edge facing the list, and a row of soft dots.
    c.fill(roundRect({0, edge + (top ? 0.05f : -0.05f)}, hw - 0.45f, 0.014f, 0.014f), withAlpha(pal::white, 0.25f));
    for (int i = 0; i < 15; ++i) {
        // Fifteen dots have 14 gaps, hence the division: with hw at 3.95 they run from -3.6 to
        // 3.6, about 0.51 apart.
        const float x = -hw + 0.35f + i * (2 * hw - 0.7f) / 14;
        c.fill(circle({x, edge + (top ? 0.2f : -0.2f)}, 0.035f), withAlpha(pal::white, 0.12f));
    }
}

void sparkle(Canvas& c, V2 at, float r, Rgba col) {
    // Two thin bars crossed at right angles; the arms are 0.16 of their length thick, so the shape
    // holds at any r.
    const Shape s = unite(roundRect(at, r, r * 0.16f, r * 0.16f), roundRect(at, r * 0.16f, r, r * 0.16f));
    c.fill(s, col, 1.5f);
    c.fill(circle(at, r * 0.3f), col);
}

// The ending: an evening sky, the cast on a hill, room for two captions and a button.
void drawEnding(Canvas& c) {
    const float hw = c.halfW(), hh = c.halfH();
    c.fill(roundRect({0, 0}, hw, hh, 0.0f), [hh](V2 p) {
        const float t = (p.y + hh) / (2 * hh);
        // Two gradients joined at half height. Both give pal::grape at t = 0.5, so no seam shows.
        return t > 0.5f ? mix(pal::grape, pal::navy, (t - 0.5f) * 2) : mix(hex(0xFF9E8A), pal::grape, t * 2);
    });
    Noise rnd(61);
    for (int i = 0; i < 40; ++i) {
        // With noise from -1 to 1, x stays 0.2 inside the sides and y runs from 1.0 to hh - 0.3,
        // which is 6.7 on the 14 high backdrop: stars keep to the upper sky. A braced list is
        // evaluated left to right, so x takes its number before y.
        const V2 at{rnd.next() * (hw - 0.2f), 1.0f + (rnd.next() + 1) * 0.5f * (hh - 1.3f)};
        sparkle(c, at, 0.05f + 0.05f * (rnd.next() + 1), withAlpha(pal::white, 0.5f + 0.25f * rnd.next()));
    }
    const Rgba colours[] = {pal::coral, pal::sun, pal::mint, pal::sky, pal::pink};
    for (int i = 0; i < 30; ++i) {
        // Draws on from the same generator as the stars, so changing their number or their calls
        // also moves the confetti. It falls lower than they do, between y -1.5 and 6.0.
        const V2 at{rnd.next() * (hw - 0.2f), -1.5f + (rnd.next() + 1) * 0.5f * (hh + 0.5f)};
        const Shape piece = rotate(roundRect(at, 0.07f, 0.035f, 0.01f), at, rnd.next() * 180.0f);
        // The 5 is the length of the colours array and has to change with it.
        c.fill(piece, withAlpha(colours[i % 5], 0.85f));
    }
    // The hill.
    const Shape hill = ellipse({0, -hh - 0.7f}, hw + 2.5f, 5.2f);
    // A slightly larger, half transparent copy behind the hill softens its edge. The hill's top is
    // at -hh - 0.7 + 5.2, or -2.5, and the cast's heights are chosen to fit its curve.
    c.fill(grow(hill, 0.08f), withAlpha(pal::floorDark, 0.5f));
    c.fill(hill, vertical(pal::floorDark, -hh, pal::floorLight, -2.0f));
    // The cast, standing on it.
    struct Member {
        // A plain function pointer, so a cast member must be drawn by a function that takes just
        // the canvas, like those also listed in the sprite table.
        void (*draw)(Canvas&);
        V2 at;
    };
    const Member cast[] = {{drawPenguin, {-2.7f, -2.45f}},
                           {drawCat, {-1.4f, -2.25f}},
                           {drawPlayer, {0.0f, -2.2f}},
                           {drawBear, {1.4f, -2.15f}},
                           {drawEnemy, {2.7f, -2.45f}}};
    for (const Member& m : cast) {
        // The shadow is placed in backdrop coordinates, but the round before left the origin on
        // its own figure, so it has to be reset first.
        c.setOrigin({});
        c.fill(ellipse({m.at.x, m.at.y - 0.3f}, 0.3f, 0.08f), withAlpha(pal::ink, 0.25f), 0.04f * c.ppu());
        // The figures draw themselves around {0, 0}; moving the origin puts them in place without
        // a position argument.
        c.setOrigin(m.at);
        m.draw(c);
    }
    // Leaves the canvas as it was found; otherwise later drawing would be shifted to the last
    // figure.
    c.setOrigin({});
}

void drawCaption(Canvas& c, const Typesetter& t, Script sc, const std::string& text) {
    // The margins come off the caption's own sprite: "text_nice" at 4.0 by 1.0 leaves a box of 3.8
    // by 0.9.
    label(c, t, sc, text, {0, 0}, 2 * c.halfW() - 0.2f, 2 * c.halfH() - 0.1f, 96, inkOnWhite(), 0.11f);
}

// A word or a digit of a number set from glyphs, white on an ink outline,
// at the one size every glyph shares, so that they line up side by side.
constexpr float kGlyphWidth = 0.24f, kGlyphHeight = 0.4f;  // world units of a digit's cell
// Works as the common size only while each text fits its cell at this size. A cell that is too
// narrow would make the typesetter shrink that one text, and it would no longer match its
// neighbours.
constexpr int kGlyphPixels = 40;
void drawGlyph(Canvas& c, const Typesetter& t, Script sc, const std::string& text) {
    label(c, t, sc, text, {0, 0}, 2 * c.halfW(), 2 * c.halfH(), kGlyphPixels, whiteOnInk(), 0.12f);
}

// A five-pointed star, gold with a darker rim: earned on a first-try clear.
void drawStarBadge(Canvas& c) {
    const float r = c.halfW() - 0.02f;
    // A star standing on two points reaches further above its centre than below it, so the centre
    // is lowered by 0.04 r to look balanced. With the growth added, the top point ends at 0.92 r.
    const Shape big = grow(star({0, -0.04f * r}, 0.92f * r, 0.42f * r, 5, 90.0f), 0.04f * r);
    c.shadow(big, {0, -0.05f * r}, 0.06f * r, withAlpha(pal::ink, 0.35f));
    c.fill(big, shade(pal::sun, 0.68f));
    c.fill(grow(big, -0.09f * r), vertical(shade(pal::sun, 0.95f), -r, shade(pal::sun, 1.2f), r));
    c.fill(ellipse({-0.22f * r, 0.22f * r}, 0.12f * r, 0.07f * r), withAlpha(pal::white, 0.6f));
}

// The same star, empty: a cleared stage still to be cleared on a first try.
void drawStarEmpty(Canvas& c) {
    const float r = c.halfW() - 0.02f;
    // Has to keep the same numbers as drawStarBadge, or the star would jump when one sprite
    // replaces the other.
    const Shape big = grow(star({0, -0.04f * r}, 0.92f * r, 0.42f * r, 5, 90.0f), 0.04f * r);
    c.fill(big, withAlpha(pal::ink, 0.55f));
    c.fill(grow(big, -0.1f * r), withAlpha(pal::white, 0.5f));
}

// A tick on a round badge: the stage is cleared.
void drawCheckBadge(Canvas& c) {
    const float r = c.halfW() - 0.02f;
    c.shadow(circle({0, 0}, r * 0.9f), {0, -0.04f * r}, 0.05f * r, withAlpha(pal::ink, 0.3f));
    c.fill(circle({0, 0}, r * 0.9f), shade(pal::mint, 0.65f));
    c.fill(circle({0, 0}, r * 0.78f), pal::white);
    // The two strokes share the point (-0.1 r, -0.28 r) and are united, so the corner is round and
    // without a seam. The far end reaches about 0.6 r from the centre and stays on the white disc
    // of 0.78 r.
    c.fill(unite(capsule({-0.38f * r, 0.02f * r}, {-0.1f * r, -0.28f * r}, 0.1f * r),
                 capsule({-0.1f * r, -0.28f * r}, {0.4f * r, 0.3f * r}, 0.1f * r)),
           shade(pal::mint, 0.8f));
}

// A soft glowing ring behind the next stage to play, which pulses.
void drawNextRing(Canvas& c) {
    // On the 1.3 sprite r is 0.59, so the ring's middle is at 0.51, just beyond the flat sides of
    // a stage button at 0.42.
    const float r = c.halfW() - 0.06f;
    c.fill(ring({0, 0}, r - 0.08f, 0.06f), withAlpha(pal::sun, 0.45f), 0.1f * c.ppu());
    c.fill(ring({0, 0}, r - 0.08f, 0.025f), withAlpha(pal::sun, 0.95f));
}

// A faint dot of the last shot's path.
void drawGhostDot(Canvas& c) {
    const float r = c.halfW() - 0.01f;
    // The dark soft disc under the white dot keeps it visible on light floor tiles.
    c.fill(circle({0, 0}, r * 0.8f), withAlpha(pal::ink, 0.5f), 0.3f * r * c.ppu());
    c.fill(circle({0, 0}, r * 0.45f), withAlpha(pal::white, 0.9f));
}

// The hint's ghost finger: a translucent fingertip with a ring where it touches.
void drawGhostFinger(Canvas& c) {
    const float r = c.halfW();
    c.fill(ring({0, 0}, 0.34f * r, 0.04f * r), withAlpha(pal::white, 0.9f));
    // The finger comes in from the lower right, and its tip lies close to the origin, where the
    // ring is centred. Placing the sprite's centre on a point therefore makes the finger touch
    // that point.
    const Shape finger = unite(capsule({0.16f * r, -0.1f * r}, {0.62f * r, -0.72f * r}, 0.2f * r),
                               circle({0.1f * r, -0.02f * r}, 0.2f * r));
    c.fill(grow(finger, 0.03f * r), withAlpha(pal::ink, 0.35f));
    c.fill(finger, withAlpha(pal::white, 0.85f));
    c.fill(ellipse({0.1f * r, 0.02f * r}, 0.1f * r, 0.07f * r), withAlpha(pal::pink, 0.6f));
}

}  // namespace

// The list is built on the first call and lives until the program ends. spriteTable() depends on
// that, because its lambdas keep references to the entries. Entries without numbers take Caption's
// default size.
const std::vector<Caption>& captions() {
    // Sizes follow the scenes that place them; two lines fit 6.4 x 1.2.
    static const std::vector<Caption> list = {
        {"text_bear", "Touch a bear\nfor a burst of speed!", "クマにさわると\nスピードアップ！"},
        {"text_cat", "Cats are pulled\ntoward you!", "ネコはキミに\n引きよせられるよ！"},
        {"text_come1", "Pull back and let go\nto fly into the goal!", "引っぱって はなすと\n反対に飛ぶよ！"},
        {"text_come3", "One shot per try.\nAim carefully!", "チャンスは1回！\nよくねらってね"},
        {"text_green", "Reach the green circle\nto clear the stage!", "みどりの円に\n入ればクリア！"},
        {"text_nice", "Nice!", "ナイス！", 4.0f, 1.0f},
        {"text_panel1", "Panels bounce\nyou back!", "パネルに当たると\nはね返るよ！"},
        {"text_panel2", "Bank off the panels\nto reach the goal!", "パネルではね返って\nゴールをねらおう！"},
        {"text_penguin", "Penguins slide far\nwhen you hit them!", "ペンギンは当たると\nよくすべるよ！"},
        {"text_thanks", "Thanks for playing!", "遊んでくれて\nありがとう！", 6.0f, 1.5f},
        {"text_thanks_sp", "All 60 stages cleared!\nCongratulations!", "全60ステージ クリア！\nおめでとう！", 6.0f,
         2.5f},
        {"text_timing", "Watch the moving pieces\nand time your shot!", "動きをよく見て\nタイミングよく！"},
        // The teaching stages' captions for the families above leave out.
        {"text_enemy", "Hit an enemy\nto knock it away!", "てきに当たると\nはじき飛ばせるよ！"},
        {"text_hole", "Mind the holes:\nfall in and you miss!", "あなに落ちると\nミスになるよ！"},
        {"text_bumper", "Round bumpers send\nyou off at an angle!", "まるいバンパーで\nななめにはね返るよ！"},
        {"text_mover", "Sliding walls open\nand close the way!", "動くかべが\n道を開けたりふさいだり！"},
        {"text_rotator", "Turning bars swing\nacross your path!", "回るバーが\n道をさえぎるよ！"},
        {"text_launcher", "Some enemies run!\nShoot when they pass.", "走るてきもいるよ！\n通りすぎたらねらおう"},
    };
    return list;
}

// Nothing is drawn here: each entry holds a function to be run later on a canvas of the listed
// size. The lambdas capture t by reference, so the table must not be used after the Typesetter is
// gone. A drawing made for one sprite size needs checking when its numbers in the table change.
std::vector<SpriteDef> spriteTable(const Typesetter& t) {
    std::vector<SpriteDef> s = {
        {"player", 0.6f, 0.6f, drawPlayer},
        {"player_shadow", 0.6f, 0.6f, [](Canvas& c) { drawShadow(c, 0.25f); }},
        {"enemy", 0.7f, 0.7f, drawEnemy},
        {"enemy_shadow", 0.7f, 0.7f, [](Canvas& c) { drawShadow(c, 0.28f); }},
        {"penguin", 0.7f, 0.7f, drawPenguin},
        {"cat", 0.7f, 0.7f, drawCat},
        {"bear", 0.9f, 0.9f, drawBear},
        {"panel", 3.0f, 0.3f, drawPanel},
        {"bumper", 0.8f, 0.8f, drawBumper},
        {"goal", 1.2f, 1.2f, [](Canvas& c) { drawGoal(c, false); }},
        {"goal_cleared", 1.2f, 1.2f, [](Canvas& c) { drawGoal(c, true); }},
        {"goal_mark", 0.6f, 0.6f, drawGoalMark},
        {"come_on_en", 1.2f, 0.4f, [&t](Canvas& c) { drawComeOn(c, t, Script::Latin, "COME ON!"); }, "english"},
        {"come_on_ja", 1.2f, 0.4f, [&t](Canvas& c) { drawComeOn(c, t, Script::Japanese, "こっちだよ！"); }, "japanese"},
        {"arrow_shaft", 1.0f, 0.16f, drawArrowShaft},
        {"arrow_tip", 0.5f, 0.5f, drawArrowTip},
        {"hole", 0.9f, 0.9f, drawHole},
        {"stage_floor", 7.0f, 11.5f, drawFloor},
        {"confetti_piece", 0.2f, 0.2f, drawConfettiPiece},
        {"spark", 0.32f, 0.32f, drawSpark},
        {"burst_ring", 1.0f, 1.0f, drawBurstRing},
        {"overlay_dim", 8.0f, 14.0f, drawDim},
        {"star_badge", 0.4f, 0.4f, drawStarBadge},
        {"star_empty", 0.4f, 0.4f, drawStarEmpty},
        {"check_badge", 0.4f, 0.4f, drawCheckBadge},
        {"next_ring", 1.3f, 1.3f, drawNextRing},
        {"ghost_dot", 0.16f, 0.16f, drawGhostDot},
        {"ghost_finger", 0.8f, 0.8f, drawGhostFinger},
        {"stage_button_locked", 1.0f, 1.0f, drawStageLocked},
        {"menu_arrow", 1.0f, 0.8f, drawArrow},
        {"clear_panel_en", 6.0f, 4.0f, [&t](Canvas& c) { drawResultPanel(c, t, Card::Clear, Script::Latin, "CLEAR!"); },
         "english"},
        {"clear_panel_ja", 6.0f, 4.0f, [&t](Canvas& c) { drawResultPanel(c, t, Card::Clear, Script::Japanese, "クリア！"); },
         "japanese"},
        {"miss_panel_en", 6.0f, 4.0f, [&t](Canvas& c) { drawResultPanel(c, t, Card::Miss, Script::Latin, "MISS"); },
         "english"},
        {"miss_panel_ja", 6.0f, 4.0f, [&t](Canvas& c) { drawResultPanel(c, t, Card::Miss, Script::Japanese, "ミス"); },
         "japanese"},
        {"pause_panel_en", 6.0f, 4.0f, [&t](Canvas& c) { drawResultPanel(c, t, Card::Pause, Script::Latin, "PAUSED"); },
         "english"},
        {"pause_panel_ja", 6.0f, 4.0f,
         [&t](Canvas& c) { drawResultPanel(c, t, Card::Pause, Script::Japanese, "ポーズ中"); }, "japanese"},
        {"pause_veil", 0.79f, 1.4f, drawVeil},
        {"button_pause", 0.7f, 0.7f, drawPauseButton},
        {"retry_ad_en", 1.6f, 0.5f, [&t](Canvas& c) { drawRetryAdMark(c, t, Script::Latin, "Ad"); }, "english"},
        {"retry_ad_ja", 1.6f, 0.5f, [&t](Canvas& c) { drawRetryAdMark(c, t, Script::Japanese, "広告"); }, "japanese"},
        {"top_bar", 7.9f, 1.0f, drawTopBar},
        {"life_icon", 0.28f, 0.28f, drawLife},
        {"button_twitter", 1.4f, 0.8f, [&t](Canvas& c) { drawShare(c, t, pal::sky, "Twitter"); }},
        {"button_line", 1.4f, 0.8f, [&t](Canvas& c) { drawShare(c, t, pal::mint, "LINE"); }},
        {"menu_header", 7.9f, 2.0f, [](Canvas& c) { drawMenuBand(c, true); }},
        {"menu_footer", 7.9f, 2.6f, [](Canvas& c) { drawMenuBand(c, false); }},
        {"text_title_en", 5.0f, 1.2f, [&t](Canvas& c) { drawTitle(c, t, Script::Latin, "PULLSHOT"); }, "english"},
        {"text_title_ja", 5.0f, 1.2f, [&t](Canvas& c) { drawTitle(c, t, Script::Japanese, "プルショット"); },
         "japanese"},
        {"ending_backdrop", 7.9f, 14.0f, drawEnding},
    };
    // n is captured by value because the loop variable is gone by the time the function runs; the
    // digit glyphs below do the same with d.
    for (int n = 1; n <= 60; ++n)
        s.push_back(
            {"stage_button_" + std::to_string(n), 1.0f, 1.0f, [&t, n](Canvas& c) { drawStageButton(c, t, n); }});
    // Numbers are set from glyphs where they are shown: the stage's number
    // ("Stage 12") and the stars earned ("12 / 60"), all at one text size.
    for (int d = 0; d <= 9; ++d)
        s.push_back({"glyph_" + std::to_string(d), kGlyphWidth, kGlyphHeight,
                     [&t, d](Canvas& c) { drawGlyph(c, t, Script::Latin, std::to_string(d)); }});
    // The number of stages is written out here, in the loop above and in the "text_thanks_sp"
    // caption, so a different total means changing all three.
    s.push_back({"glyph_of_60", 0.8f, kGlyphHeight, [&t](Canvas& c) { drawGlyph(c, t, Script::Latin, "/ 60"); }});
    s.push_back({"glyph_stage_en", 1.0f, kGlyphHeight, [&t](Canvas& c) { drawGlyph(c, t, Script::Latin, "Stage"); }});
    // The Japanese word gets a wider cell, 1.3 instead of 1.0, so that it fits at the shared glyph
    // size.
    s.push_back(
        {"glyph_stage_ja", 1.3f, kGlyphHeight, [&t](Canvas& c) { drawGlyph(c, t, Script::Japanese, "ステージ"); }});

    // Holds plain pointers to literals, which last as long as the program, so copies of a Button
    // remain valid at any time.
    struct Button {
        const char* id;
        Rgba colour;
        Icon icon;
        const char *english, *japanese;
    };
    // The list is temporary and ends with the loop, so the lambdas below copy b; a reference would
    // dangle when the sprite is drawn.
    for (const Button& b : {Button{"button_retry", pal::coral, Icon::Retry, "RETRY", "もう一回"},
                            Button{"button_next", pal::mint, Icon::Next, "NEXT", "つぎへ"},
                            Button{"button_menu", pal::sky, Icon::Menu, "MENU", "メニュー"},
                            Button{"button_resume", pal::mint, Icon::Next, "RESUME", "つづける"},
                            Button{"button_hint", pal::sun, Icon::Bulb, "HINT", "ヒント"}}) {
        s.push_back({std::string(b.id) + "_en", 1.6f, 0.8f,
                     [&t, b](Canvas& c) { drawPillButton(c, t, b.colour, b.icon, Script::Latin, b.english); },
                     "english"});
        s.push_back({std::string(b.id) + "_ja", 1.6f, 0.8f,
                     [&t, b](Canvas& c) { drawPillButton(c, t, b.colour, b.icon, Script::Japanese, b.japanese); },
                     "japanese"});
    }
    // Here a reference is enough, unlike for the buttons, since the captions stay in the static
    // list. Each caption gives two sprites of the same size, one for each language.
    for (const Caption& cap : captions()) {
        s.push_back({cap.id + "_en", cap.width, cap.height,
                     [&t, &cap](Canvas& c) { drawCaption(c, t, Script::Latin, cap.english); }, "english"});
        s.push_back({cap.id + "_ja", cap.width, cap.height,
                     [&t, &cap](Canvas& c) { drawCaption(c, t, Script::Japanese, cap.japanese); }, "japanese"});
    }
    return s;
}

}  // namespace assetgen
