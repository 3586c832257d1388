#include "presentation/StageLabel.h"

#include "core/DirectorScript.h"
#include "presentation/LivesDisplay.h"

namespace game {

void StageLabelScript::update() {
    // The label follows only the stage played: no update until it is written.
    sleepUntilMoved(DirectorScript::livesStageWrites);
    const int stage = stageBeingPlayed() ? DirectorScript::playStage : 0;
    if (stage == shown_) return;
    shown_ = stage;
    std::vector<Glyph> glyphs;
    if (stage > 0) {
        glyphs.push_back(stageWord());
        glyphs.push_back({"", 0.0f, 0.12f});  // a space
        appendNumber(glyphs, stage);
    }
    row_.show(gameObject(), glyphs, centre, height, order);
}

}  // namespace game
