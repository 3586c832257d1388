/*
 * Draws two round switches and flips them on a press, keeping the audio device and the store in
 * step. The device holds the live state: the constructor loads it from the store, claim() flips it
 * and writes the result back, and key() and the picture read it from there. Drawing and hit
 * testing both take their positions from place(). claim() uses the view size that the last draw()
 * was given, so draw() has to come first.
 */
#include "platform/app/sdl/SoundToggles.h"

#include <cmath>
#include <cstdint>

#include "platform/audio/sdl/SdlAudio.h"
#include "platform/render/sdl/Shapes.h"
#include "platform/store/KeyValueStore.h"

namespace engine::sdl {

namespace {
// In world units of a view 14 units tall, from its centre: the top right
// corner, clear of the title.
constexpr Vec2 kMusicAt{2.85f, 6.45f};
constexpr Vec2 kSoundAt{3.5f, 6.45f};
constexpr float kRadius = 0.28f;
constexpr float kViewHeight = 14.0f;  // world units

constexpr SDL_Color kFace{255, 255, 255, 230};
constexpr SDL_Color kMark{59, 51, 85, 255};
constexpr SDL_Color kOff{214, 69, 65, 255};

SoundToggles::Button place(Vec2 at, Vec2 view) {
    const float ppu = view.y / kViewHeight;
    return {{0.5f * view.x + at.x * ppu, 0.5f * view.y - at.y * ppu}, kRadius * ppu};
}

void slash(SDL_Renderer* r, const SoundToggles::Button& b) {
    // The ends lie 0.62 times the square root of 2, about 0.88 of the radius, from the centre, so
    // the slash stays inside the face.
    const float k = 0.62f * b.radius;
    fillLine(r, {b.centre.x - k, b.centre.y - k}, {b.centre.x + k, b.centre.y + k}, 0.16f * b.radius, kOff);
}
}  // namespace

// hasKey() is asked first, so the default does not rest on what getInt() gives for a missing key.
bool storedSwitch(const KeyValueStore& store, const char* key) { return !store.hasKey(key) || store.getInt(key) != 0; }

SoundToggles::SoundToggles(SDL_Renderer* renderer, SdlAudio& audio, KeyValueStore& store)
    : renderer_(renderer), audio_(audio), store_(store), picture_(renderer, false) {
    audio_.setMusicOn(storedSwitch(store_, kMusicOnKey));
    audio_.setSoundOn(storedSwitch(store_, kSoundOnKey));
}

SoundToggles::Button SoundToggles::music(Vec2 view) { return place(kMusicAt, view); }
SoundToggles::Button SoundToggles::sound(Vec2 view) { return place(kSoundAt, view); }

bool SoundToggles::claim(Vec2 p) {
    if (!visible_) return false;
    // A press exactly on the rim counts. The centres are 0.65 units apart and two radii make 0.56,
    // so the circles do not overlap and the order of the two tests does not matter.
    if ((p - music(viewSize_).centre).length() <= music(viewSize_).radius) {
        audio_.setMusicOn(!audio_.musicOn());
        store_.setInt(kMusicOnKey, audio_.musicOn() ? 1 : 0);
        return true;
    }
    if ((p - sound(viewSize_).centre).length() <= sound(viewSize_).radius) {
        audio_.setSoundOn(!audio_.soundOn());
        store_.setInt(kSoundOnKey, audio_.soundOn() ? 1 : 0);
        return true;
    }
    return false;
}

// The lowest bit stands for visible, so that two switches shown but off (1) differ from hidden
// ones (0); both on gives 7.
std::uint64_t SoundToggles::key() const {
    return visible_ ? 1u | (audio_.musicOn() ? 2u : 0u) | (audio_.soundOn() ? 4u : 0u) : 0u;
}

void SoundToggles::draw(Vec2 view) {
    // Kept even while hidden, so that claim() has the current size as soon as the switches are
    // shown.
    viewSize_ = view;
    if (!visible_) return;
    // The picture spans both switches, a pixel spare around them.
    const Button m = music(view), s = sound(view);
    // Edges are rounded outwards to whole pixels: in a view of 720 by 1280 left is 593, top 23,
    // right 707 and bottom 77, a picture of 114 by 54.
    const float left = std::floor(m.centre.x - m.radius) - 1.0f, top = std::floor(m.centre.y - m.radius) - 1.0f;
    const float right = std::ceil(s.centre.x + s.radius) + 1.0f, bottom = std::ceil(s.centre.y + s.radius) + 1.0f;
    const SDL_Rect at{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top)};
    // Visibility is not part of this key, as hidden switches have already returned above.
    const std::uint64_t key = (audio_.musicOn() ? 1u : 0u) | (audio_.soundOn() ? 2u : 0u);
    picture_.draw(at, key, [&] { paint(view, {left, top}); });
}

void SoundToggles::paint(Vec2 view, Vec2 origin) {
    // Written as they are, not blended: the faces keep their own
    // translucency in the picture, and every mark is opaque.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    Button m = music(view), s = sound(view);
    // From view pixels to the picture's own: with left at 593, a centre at x 620.6 moves to 27.6.
    m.centre = m.centre - origin;
    s.centre = s.centre - origin;
    fillCircle(renderer_, m.centre, m.radius, kFace);
    fillCircle(renderer_, s.centre, s.radius, kFace);

    // A quaver: head, stem and flag.
    const float r = m.radius;
    const Vec2 head{m.centre.x - 0.18f * r, m.centre.y + 0.32f * r};
    fillCircle(renderer_, head, 0.22f * r, kMark);
    const Vec2 top{head.x + 0.19f * r, m.centre.y - 0.5f * r};
    fillLine(renderer_, {top.x, head.y}, top, 0.1f * r, kMark);
    fillLine(renderer_, top, {top.x + 0.32f * r, top.y + 0.28f * r}, 0.12f * r, kMark);
    if (!audio_.musicOn()) slash(renderer_, m);

    // A loudspeaker with two waves.
    const float q = s.radius;
    const Vec2 c = s.centre;
    fillRect(renderer_, c.x - 0.5f * q, c.y - 0.16f * q, 0.22f * q, 0.32f * q, kMark);
    // The two triangles share a diagonal and together form the cone, which starts at -0.3 q, just
    // inside the box that ends at -0.28 q, so no gap shows.
    fillTriangle(renderer_, {c.x - 0.3f * q, c.y - 0.16f * q}, {c.x + 0.05f * q, c.y - 0.45f * q},
                 {c.x + 0.05f * q, c.y + 0.45f * q}, kMark);
    fillTriangle(renderer_, {c.x - 0.3f * q, c.y - 0.16f * q}, {c.x + 0.05f * q, c.y + 0.45f * q},
                 {c.x - 0.3f * q, c.y + 0.16f * q}, kMark);
    fillLine(renderer_, {c.x + 0.2f * q, c.y - 0.18f * q}, {c.x + 0.2f * q, c.y + 0.18f * q}, 0.09f * q, kMark);
    fillLine(renderer_, {c.x + 0.36f * q, c.y - 0.32f * q}, {c.x + 0.36f * q, c.y + 0.32f * q}, 0.09f * q, kMark);
    if (!audio_.soundOn()) slash(renderer_, s);
}

}  // namespace engine::sdl
