#pragma once
// "Stage 12", in the build's language, wherever a stage is shown: in the
// top bar while it is played, and on the result cards. Set from glyphs
// into sprite renderers of its own on its object; nothing off-stage.
#include "menu/GlyphRow.h"
#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

namespace game {

class StageLabelScript final : public engine::Behaviour {
public:
    engine::Vec2 centre{};  // world units from the object's centre, in its axes
    float height = 0.3f;    // world units
    int order = 52;         // sorting order of the glyphs

    void update() override;

private:
    GlyphRow row_;
    int shown_ = -1;  // the stage number shown; 0: none
};

}  // namespace game
