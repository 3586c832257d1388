#pragma once
namespace engine {
class Registry;
}
namespace game {
// The play core's behaviours, under the names scenes use.
void registerCoreBehaviours(engine::Registry& registry);
// Every static field of the play core back to its initial value.
void resetCoreStatics();
}  // namespace game
