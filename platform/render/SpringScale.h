#pragma once
#include "platform/engine/Component.h"

namespace engine {

// Its object is drawn at a scale that springs after the object's own: a
// button set to its pressed scale is seen to squash into it and to spring
// back past its rest scale when let go. Only the drawing changes; the
// object's scale is what the game set.
class SpringScale final : public Component {
public:
    float frequency = 6.0f;  // oscillations a second of the width, > 0; the height follows a little slower
    float damping = 0.3f;    // of critical damping, 0..1: lower rings longer
};

}  // namespace engine
