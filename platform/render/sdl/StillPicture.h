#pragma once
// A part of the front end's layers that seldom changes (the ad banner, the
// sound switches), drawn once into a texture of its own and copied whole
// each frame: SDL's software renderer fills shapes through its slow
// geometry path, which is most of a frame when done every frame. It is
// drawn again only when what it shows changes (its key) or its size does.
#include <cstdint>
#include <functional>

#include <SDL_render.h>

namespace engine::sdl {

class StillPicture {
public:
    // opaque: every pixel of the picture is covered, so it is copied over
    // what lies beneath without blending; else its pixels blend.
    StillPicture(SDL_Renderer* renderer, bool opaque);
    ~StillPicture();
    StillPicture(const StillPicture&) = delete;
    StillPicture& operator=(const StillPicture&) = delete;

    // Copies the picture to `at` (pixels of the current viewport), first
    // painting it if key or size changed: paint draws in the picture's own
    // pixels (origin at its top left), onto transparent black.
    void draw(const SDL_Rect& at, std::uint64_t key, const std::function<void()>& paint);
    // Forgets the picture (the next draw paints it).
    void invalidate() { painted_ = false; }

private:
    SDL_Renderer* renderer_;
    bool opaque_;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;
    std::uint64_t key_ = 0;
    bool painted_ = false;
};

}  // namespace engine::sdl
