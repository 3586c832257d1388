/*
 * Eases an overlay in by rescaling its object and fading the sprites on it and below it. start()
 * records the scale and opacities the scene gave; apply() works from those records each time, so
 * the steps do not compound.
 */
#include "menu/OverlayMotion.h"

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tween.h"

namespace game {

namespace {
void collect(engine::GameObject& o, std::vector<std::pair<engine::SpriteRenderer*, float>>& out) {
    for (engine::SpriteRenderer* s : o.getComponents<engine::SpriteRenderer>()) out.emplace_back(s, s->color[3]);
    for (engine::GameObject* c : o.children()) collect(*c, out);
}
}  // namespace

void OverlayEaseScript::start() {
    scale_ = gameObject().localScale().xy();
    collect(gameObject(), sprites_);
    // Applied at once, so the overlay is not drawn at full opacity before its first update.
    apply();
}

void OverlayEaseScript::update() {
    // Checked before adding, so the frame that crosses the limit is still applied.
    if (elapsed >= kOverlayEaseSeconds) return;
    elapsed += engine().deltaTime();
    apply();
}

void OverlayEaseScript::apply() {
    const float t = engine::progress(elapsed, kOverlayEaseSeconds);
    if (grow) {
        const float k = engine::lerp(kOverlayStartScale, 1.0f, engine::ease::easeOutBack(t));
        gameObject().setLocalScale(engine::Vec2{scale_.x * k, scale_.y * k});
    }
    const float fade = engine::ease::easeOutCubic(t);
    for (auto& [sprite, alpha] : sprites_) sprite->color[3] = alpha * fade;
}

}  // namespace game
