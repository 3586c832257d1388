#pragma once
#include "platform/engine/Registry.h"

namespace engine {
class GameObject;
}

namespace game {

// Puts the sprite of the build's language into the object's sprite
// renderer: the Japanese one for "japanese", then, tested separately, the
// English one for "english". Any other language leaves the scene's sprite.
// An object without a sprite renderer is left alone.
void applyLocalisedSprite(engine::GameObject& object, const engine::Sprite& japanese, const engine::Sprite& english);

}  // namespace game
