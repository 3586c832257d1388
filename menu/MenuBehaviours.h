#pragma once
namespace engine {
class Registry;
}
namespace game {
// This subsystem's behaviours, under the names scenes use.
void registerMenuBehaviours(engine::Registry& registry);
// Every static field of this subsystem back to its initial value.
void resetMenuStatics();
}  // namespace game
