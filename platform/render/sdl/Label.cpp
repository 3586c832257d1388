/*
 * Scales a cached sprite to the asked height, keeping its proportions, and copies it centred on
 * the point, tinted through the texture's modulation.
 */
#include "platform/render/sdl/Label.h"

#include "platform/render/sdl/SpriteCache.h"

namespace engine::sdl {

void drawLabel(SDL_Renderer* renderer, SpriteCache& sprites, const char* id, Vec2 centre, int pixelHeight,
               SDL_Color colour) {
    if (pixelHeight <= 0) return;
    SDL_Texture* t = sprites.get(id).texture;
    int w = 0, h = 0;
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0 || h <= 0) return;
    const float dh = static_cast<float>(pixelHeight), dw = dh * static_cast<float>(w) / static_cast<float>(h);
    const SDL_FRect dst{centre.x - 0.5f * dw, centre.y - 0.5f * dh, dw, dh};
    SDL_SetTextureColorMod(t, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(t, colour.a);
    SDL_RenderCopyF(renderer, t, nullptr, &dst);
    // Modulation stays with the texture, so without this reset the next draw of the same sprite
    // would be tinted too.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

}  // namespace engine::sdl
