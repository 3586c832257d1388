/*
 * Draws progress on the stage select and the clear card from DirectorScript's counts, the star
 * keys in the store and ProgressScript::starEarned. The scripts read that shared state in start,
 * so a later change to the stars or lives shows only when start runs again. From then on the
 * update methods just animate on frame time: the ring pulses without end, while the star pops in
 * once and stops.
 */
#include "menu/ProgressMarks.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/DirectorScript.h"
#include "menu/Progress.h"
#include "menu/StageButtons.h"
#include "platform/engine/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tween.h"

namespace game {

using D = DirectorScript;

namespace {
constexpr float kBadgeSize = 0.4f;                      // world units
constexpr engine::Vec2 kBadgeOffset{0.36f, 0.36f};      // the button's upper right corner
constexpr int kBadgeOrder = 3, kRingOrder = 4;          // over the buttons (2), under the bands (30)
constexpr float kStatusHeight = 0.34f;                  // world units of the lives and stars rows
constexpr engine::Vec2 kLivesAt{-1.6f, 0.0f}, kStarsAt{1.5f, 0.0f};
constexpr int kStatusOrder = 35;                        // on the footer (30)

// Takes the stage number off a child's name: "StageButton12" gives 12. Another prefix, a character
// that is no digit or a bare "StageButton" gives 0, which start skips as below stage 1.
int buttonStage(const std::string& name) {
    constexpr std::string_view kPrefix = "StageButton";
    if (name.rfind(kPrefix, 0) != 0) return 0;
    int n = 0;
    for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

engine::SpriteRenderer& addSprite(engine::GameObject& o, const char* sprite, float size, engine::Vec2 offset,
                                  int order) {
    auto& r = o.engine().addComponent<engine::SpriteRenderer>(o, "SpriteRenderer");
    r.sprite = {sprite};
    r.size = {size, size};
    r.offset = offset;
    r.order = order;
    return r;
}
}  // namespace

void StageMarksScript::start() {
    const engine::KeyValueStore& store = engine().store();
    for (engine::GameObject* button : gameObject().children()) {
        const int n = buttonStage(button->name);
        if (n < 1 || n > kLastStage) continue;
        // With clearStage at 5, stages 1 to 5 get a badge, 6 the ring and later ones nothing. At
        // kLastStage no button matches the ring, and update returns early.
        if (n <= D::clearStage)
            addSprite(*button, hasStar(store, n) ? "star_badge" : "check_badge", kBadgeSize, kBadgeOffset,
                      kBadgeOrder);
        else if (n == D::clearStage + 1)
            ring = &addSprite(*button, "next_ring", kNextRingSize, {}, kRingOrder);
    }
}

void StageMarksScript::update() {
    if (!ring) return;
    elapsed += engine().deltaTime();
    // The swell goes from 0 to 1 at 0.6 s and back to 0 at 1.2 s, taking the size from 1.3 to
    // 1.378 and back.
    const float swell = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * elapsed / kPulsePeriod);
    const float size = kNextRingSize * (1.0f + kPulseSwell * swell);
    ring->size = {size, size};
    ring->color[3] = 0.55f + 0.45f * swell;
}

void FirstTryStarScript::start() {
    // Copied because ProgressScript clears the shared flag at the next stand-by.
    earned_ = ProgressScript::starEarned;
    if (!earned_) {
        if (auto* s = gameObject().getComponent<engine::SpriteRenderer>()) s->sprite = {};
        return;
    }
    gameObject().setLocalScale(engine::Vec2{0.0f, 0.0f});
}

void FirstTryStarScript::update() {
    // Tested before this frame's time is added, so the frame that passes 0.5 s still sets the
    // scale once more.
    if (!earned_ || elapsed > kStarPopDelay + kStarPopSeconds) return;
    elapsed += engine().deltaTime();
    const float k = engine::ease::easeOutBack(engine::progress(elapsed, kStarPopSeconds, kStarPopDelay));
    gameObject().setLocalScale(engine::Vec2{k, k});
    if (!sounded_ && elapsed >= kStarPopDelay) {
        sounded_ = true;
        if (auto* a = gameObject().getComponent<engine::AudioSource>()) a->play();
    }
}

void MenuStatusScript::start() {
    std::vector<Glyph> hearts;
    for (int k = 0; k < std::min(D::unitCount.get(), 5); ++k) hearts.push_back({"life_icon", kGlyphHeight, kGlyphHeight});
    lives_.show(gameObject(), hearts, kLivesAt, kStatusHeight, kStatusOrder);
    std::vector<Glyph> stars{{"star_badge", kGlyphHeight, kGlyphHeight * 1.2f}};
    appendNumber(stars, starsEarned(engine().store()));
    stars.push_back({"glyph_of_60", 0.8f, 0.68f});
    stars_.show(gameObject(), stars, kStarsAt, kStatusHeight, kStatusOrder);
}

}  // namespace game
