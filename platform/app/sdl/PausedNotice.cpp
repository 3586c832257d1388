/*
 * Dims the whole view with a translucent rectangle and puts two label sprites over it, sized and
 * placed as fractions of the view so that they scale with it.
 */
#include "platform/app/sdl/PausedNotice.h"

#include <cmath>

#include "platform/render/sdl/Label.h"
#include "platform/render/sdl/Shapes.h"

namespace engine::sdl {

namespace {
constexpr SDL_Color kShade{20, 18, 36, 170};
constexpr SDL_Color kWords{255, 255, 255, 255};
constexpr float kTitleHeight = 0.06f;  // of the view's height
constexpr float kHintHeight = 0.03f;
}  // namespace

PausedNotice::PausedNotice(SDL_Renderer* renderer, SpriteCache& sprites, std::string language)
    : renderer_(renderer), sprites_(sprites), paused_("label_paused_" + language), tap_("label_tap_to_go_on_" + language) {}

void PausedNotice::draw(Vec2 v) {
    fillRect(renderer_, 0.0f, 0.0f, v.x, v.y, kShade);
    // Heights are rounded to whole pixels: a view 1280 tall gives the title 77 (from 76.8) and the
    // hint 38 (from 38.4).
    drawLabel(renderer_, sprites_, paused_.c_str(), {0.5f * v.x, 0.46f * v.y},
              static_cast<int>(std::lround(v.y * kTitleHeight)), kWords);
    drawLabel(renderer_, sprites_, tap_.c_str(), {0.5f * v.x, 0.54f * v.y},
              static_cast<int>(std::lround(v.y * kHintHeight)), kWords);
}

}  // namespace engine::sdl
