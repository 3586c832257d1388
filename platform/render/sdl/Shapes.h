#pragma once
// Flat shapes for the front end's own layers (settings toggle, ad frames),
// in pixels of the current viewport: rectangles filled directly, the rest
// through SDL's geometry, in the renderer's draw blend mode.
#include <SDL_render.h>

#include "platform/math/Vec.h"

namespace engine::sdl {

void fillCircle(SDL_Renderer* r, Vec2 centre, float radius, SDL_Color colour);
void fillRect(SDL_Renderer* r, float x, float y, float w, float h, SDL_Color colour);
// A rectangle with rounded corners of the given radius.
void fillRoundedRect(SDL_Renderer* r, float x, float y, float w, float h, float radius, SDL_Color colour);
// A line of the given thickness with square ends.
void fillLine(SDL_Renderer* r, Vec2 a, Vec2 b, float thickness, SDL_Color colour);
void fillTriangle(SDL_Renderer* r, Vec2 a, Vec2 b, Vec2 c, SDL_Color colour);

}  // namespace engine::sdl
