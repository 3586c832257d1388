// Fuzzes the scene loader: any bytes as a scene file, parsed against the
// real templates and, when they parse, built into a scratch engine, stepped
// by the physics alone and torn down. A bad file must end in a SceneError
// or a build error, never in a crash, a hang, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneLibrary.h"

namespace {

// Parsing goes through one library for the whole run, so the real templates
// are read from disk once rather than for every input.
engine::SceneLibrary& library() {
    static engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    return lib;
}

void collect(const engine::ObjectDesc& d, std::size_t& n) {
    ++n;
    for (const auto& c : d.children) collect(c, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SceneDesc scene;
    try {
        scene = library().parse(text, "fuzz.json", "Fuzz");
    } catch (const engine::SceneError&) {
        return 0;
    }
    // Behaviours trust their scenes; only the engine's own work is in play
    // here: fields, validation, bodies and shapes, detaching.
    std::size_t objects = 0;
    for (const auto& d : scene.objects) collect(d, objects);
    if (objects > 256) return 0;  // big trees only cost time, not coverage

    game::resetStatics();
    std::ostringstream diagnostics;
    engine::EngineConfig cfg;
    cfg.diagnostics = &diagnostics;
    {
        engine::Engine e(game::registry(), cfg);
        std::vector<const engine::ObjectDesc*> roots;
        for (const auto& d : scene.objects) roots.push_back(&d);
        std::string error;
        std::vector<engine::GameObject*> made;
        if (e.instantiate(roots, 1, &made, &error)) {
            for (int i = 0; i < 3; ++i) e.physics().step(engine::kFixedStep);
        } else if (error.empty()) {
            __builtin_trap();  // a refused scene must say why
        }
    }
    game::resetStatics();
    return 0;
}
