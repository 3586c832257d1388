#pragma once
// A word of the front end's own layers (ad marks, the paused notice): a
// label sprite of the generated assets, white, one line of text tall,
// tinted and drawn centred on a point. No font is needed.
#include <SDL_render.h>

#include "platform/math/Vec.h"

namespace engine::sdl {

class SpriteCache;

// Draws the label pixelHeight tall with its centre at the point (pixels of
// the current viewport); a missing sprite draws nothing.
void drawLabel(SDL_Renderer* renderer, SpriteCache& sprites, const char* id, Vec2 centre, int pixelHeight,
               SDL_Color colour);

}  // namespace engine::sdl
