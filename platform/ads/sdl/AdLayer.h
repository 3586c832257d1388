#pragma once
// The ads on screen, as the local ad network reports them: a banner along
// the bottom edge of the view and an interstitial over the whole window
// with a close button, both plainly marked as advertising. While the
// interstitial is up it takes every press; the banner takes the presses on
// it, so they never reach the game beneath. Its words are sprites of the
// generated assets (label_*), white, tinted here: it needs no font.
#include <memory>

#include <SDL_render.h>

#include "platform/math/Vec.h"
#include "platform/render/sdl/Letterbox.h"
#include "platform/render/sdl/StillPicture.h"

namespace engine {
class LocalAdNetwork;
}

namespace engine::sdl {

class SpriteCache;

class AdLayer {
public:
    AdLayer(SDL_Renderer* renderer, LocalAdNetwork& network, SpriteCache& sprites);

    // Draws over everything else; the renderer's viewport is the view.
    void draw(const Letterbox& box);
    // A press at a pixel of the view; true if an ad took it.
    bool claim(Vec2 viewPixel);

    // Where the parts lie, in pixels of a view of this size.
    struct Layout {
        SDL_FRect banner;
        SDL_FRect card;
        Vec2 closeCentre;
        float closeRadius;
    };
    static Layout layout(Vec2 viewSize);

private:
    // The banner in a picture of its own size (origin at its top left).
    void paintBanner(const SDL_FRect& banner);
    void drawInterstitial(const Layout& l, const Letterbox& box);
    // A label sprite with its centre at the point, pixelHeight tall.
    void drawLabel(const char* id, Vec2 centre, int pixelHeight, SDL_Color colour);

    SDL_Renderer* renderer_;
    LocalAdNetwork& network_;
    SpriteCache& sprites_;
    Vec2 viewSize_{};
    StillPicture banner_;  // drawn once, copied each frame
};

}  // namespace engine::sdl
