/*
 * Picks a sprite by DirectorScript::language at the moment of the call; the buttons call it from
 * start(), so a later change of language would not redraw them.
 */
#include "menu/LocalisedSprite.h"

#include "core/DirectorScript.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void applyLocalisedSprite(engine::GameObject& object, const engine::Sprite& japanese, const engine::Sprite& english) {
    auto* renderer = object.getComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    if (DirectorScript::language == "japanese") renderer->sprite = japanese;
    if (DirectorScript::language == "english") renderer->sprite = english;
}

}  // namespace game
