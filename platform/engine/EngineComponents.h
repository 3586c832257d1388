#pragma once
namespace engine {
class Registry;
// Adds the engine's own components (bodies, colliders, renderers, audio,
// camera, pointer bindings) to the registry, under their scene names.
void registerEngineComponents(Registry& registry);
}  // namespace engine
