#pragma once
// What a game paused by the system (focus lost, minimised, in the
// background) shows until it goes on: the view dimmed, "Paused" and "Tap
// to go on", in the build's language.
#include <string>

#include <SDL_render.h>

#include "platform/math/Vec.h"

namespace engine::sdl {

class SpriteCache;

class PausedNotice {
public:
    // language: the suffix of the label sprites, "en" or "ja".
    PausedNotice(SDL_Renderer* renderer, SpriteCache& sprites, std::string language);

    // Over everything else; the renderer's viewport is the view.
    void draw(Vec2 viewSize);

private:
    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    std::string paused_, tap_;  // sprite ids
};

}  // namespace engine::sdl
