/*
 * Takes the camera's first position as home and turns its later offset from there into whole
 * pixels; with no camera it marks the view invalid and keeps the last values.
 */
#include "platform/render/sdl/ViewCamera.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace engine::sdl {

void ViewCamera::update(const Camera* camera, Vec2 viewSize) {
    valid_ = camera != nullptr;
    if (!camera) return;
    const Vec3 at = camera->gameObject().position();
    // Only another camera object sets a new home; the same one returning after null keeps its own.
    if (!seen_ || camera->gameObject().id() != camera_) {
        seen_ = true;
        camera_ = camera->gameObject().id();
        home_ = {at.x, at.y};
    }
    ppu_ = camera->pixelsPerUnit(viewSize);
    half_ = {viewSize.x * 0.5f, viewSize.y * 0.5f};
    // Screen y points down; the picture moves against the camera.
    shift_ = {-static_cast<int>(std::lround((at.x - home_.x) * ppu_)),
              static_cast<int>(std::lround((at.y - home_.y) * ppu_))};
}

}  // namespace engine::sdl
