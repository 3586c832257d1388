#pragma once
// The drawn scale of objects with a SpringScale: it follows the object's
// own scale through a pair of springs (the height a little slower than the
// width, so a jump in size squashes and stretches before it settles).
#include <cstdint>
#include <unordered_map>

#include "platform/render/Tween.h"
#include "platform/render/sdl/PoseHistory.h"

namespace engine {
class GameObject;
class SpringScale;
}  // namespace engine

namespace engine::sdl {

class Springs {
public:
    // Replaces pose.scale with the sprung one for this pass of drawing at
    // engine time now.
    void apply(const GameObject& object, const SpringScale& spring, Pose& pose, double now, std::uint64_t pass);
    // Forgets the objects not drawn in this pass.
    void sweep(std::uint64_t pass);

private:
    struct State {
        Spring x, y;
        double time = 0.0;
        std::uint64_t pass = 0;
    };
    std::unordered_map<std::uint64_t, State> states_;
};

}  // namespace engine::sdl
