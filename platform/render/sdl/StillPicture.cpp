/*
 * Keeps a drawn picture in a target texture the size of its destination, so a call with the same
 * size and key costs one copy. A new size remakes the texture and a new key repaints it; when no
 * texture can be made, the paint callback runs on the screen instead. Drawing state that painting
 * disturbs is read before and put back after.
 */
#include "platform/render/sdl/StillPicture.h"

namespace engine::sdl {

StillPicture::StillPicture(SDL_Renderer* renderer, bool opaque) : renderer_(renderer), opaque_(opaque) {}

StillPicture::~StillPicture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void StillPicture::draw(const SDL_Rect& at, std::uint64_t key, const std::function<void()>& paint) {
    if (at.w <= 0 || at.h <= 0) return;
    if (!texture_ || w_ != at.w || h_ != at.h) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
        w_ = at.w, h_ = at.h;
        painted_ = false;
        if (!texture_) {
            // No texture to draw into: paint straight on the screen.
            SDL_Rect view;
            SDL_RenderGetViewport(renderer_, &view);
            // The rectangle counts from the viewport's corner, a viewport from the target's: with
            // the view at 100, 50, a picture at 10, 20 goes to 110, 70.
            const SDL_Rect here{view.x + at.x, view.y + at.y, at.w, at.h};
            SDL_RenderSetViewport(renderer_, &here);
            paint();
            SDL_RenderSetViewport(renderer_, &view);
            return;
        }
        SDL_SetTextureBlendMode(texture_, opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    if (!painted_ || key != key_) {
        SDL_Rect view;
        SDL_RenderGetViewport(renderer_, &view);
        SDL_BlendMode mode;
        SDL_GetRenderDrawBlendMode(renderer_, &mode);
        SDL_SetRenderTarget(renderer_, texture_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        paint();
        // Goes back to the window, so a caller must not be drawing into another texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, &view);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        key_ = key;
        painted_ = true;
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &at);
}

}  // namespace engine::sdl
