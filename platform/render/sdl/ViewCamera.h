#pragma once
// The main camera as the picture shows it: where the camera first stood
// (its home, kept per camera object) and, while it is away from there (a
// shake), its offset rounded to whole view pixels. Everything the camera
// sees is placed from the home and then moved by that whole-pixel shift,
// so a shaking picture is the picture at rest moved: the last frame's
// pixels can be moved instead of drawn again. At home, a point lands where
// Camera::worldToScreen puts it, to the bit.
#include <cstdint>

#include <SDL_rect.h>

#include "platform/math/Vec.h"

namespace engine {
class Camera;
}

namespace engine::sdl {

class ViewCamera {
public:
    // Follows the camera (null: none) on a view of viewSize pixels.
    void update(const Camera* camera, Vec2 viewSize);
    bool valid() const { return valid_; }
    // Where a world point lies in the view at home, not shifted.
    Vec2 atHome(Vec2 world) const {
        return {half_.x + (world.x - home_.x) * ppu_, half_.y - (world.y - home_.y) * ppu_};
    }
    // Whole view pixels the picture lies away from home.
    SDL_Point shift() const { return shift_; }
    // Where a world point is drawn: at home, moved by the shift.
    Vec2 toScreen(Vec2 world) const {
        const Vec2 p = atHome(world);
        return {p.x + static_cast<float>(shift_.x), p.y + static_cast<float>(shift_.y)};
    }
    float pixelsPerUnit() const { return ppu_; }

private:
    bool valid_ = false;
    bool seen_ = false;
    std::uint64_t camera_ = 0;  // the camera object's id
    Vec2 home_{}, half_{};
    float ppu_ = 1.0f;
    SDL_Point shift_{};
};

}  // namespace engine::sdl
