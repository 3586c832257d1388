#pragma once
// Shared by the benchmarks: the heap call counts (malloc and free are
// replaced in HeapCount.cpp), the stages worth measuring, a headless game
// booted and led into a stage, and the frames of a shot worth timing.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "core/DirectorScript.h"
#include "game/Game.h"
#include "game/Simulation.h"
#include "platform/engine/GameObject.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLibrary.h"

namespace bench {

// Blocks allocated (malloc, calloc, realloc, the aligned ones) and freed
// so far in this process.
std::uint64_t allocations();
std::uint64_t frees();
// The same, by the calling thread only.
std::uint64_t allocationsHere();
std::uint64_t freesHere();

inline double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Plays nothing and keeps no record, so it allocates nothing: the headless
// NullAudio logs every sound, which would count against the engine here.
class QuietAudio final : public engine::AudioDevice {
public:
    void play(const engine::AudioSource& s) override {
        if (isPlaying(s)) return;
        for (auto& slot : playing_)
            if (!slot) {
                slot = &s;
                return;
            }
    }
    void stop(const engine::AudioSource& s) override { release(s); }
    bool isPlaying(const engine::AudioSource& s) const override {
        return std::find(playing_.begin(), playing_.end(), &s) != playing_.end();
    }
    void release(const engine::AudioSource& s) override {
        for (auto& slot : playing_)
            if (slot == &s) slot = nullptr;
    }

private:
    std::array<const engine::AudioSource*, 128> playing_{};
};

// A fresh engine with the game booted to the menu; null if a scene failed.
inline std::unique_ptr<engine::Engine> bootedEngine() {
    static QuietAudio audio;
    game::resetStatics();
    engine::EngineConfig cfg;
    cfg.audio = &audio;
    auto e = std::make_unique<engine::Engine>(game::registry(), cfg);
    if (!game::boot(*e)) return nullptr;
    return e;
}

// As the stage select does, for a stage or any other scene by name.
inline bool enterScene(engine::Engine& e, const std::string& name) {
    game::DirectorScript::playStage = game::stageNumber(name).value_or(0);
    return e.loadSceneNow(name, engine::LoadMode::Replace);
}

// A stage's reference shot, as its scene file gives it.
inline game::Shot referenceShot(engine::Engine& e, const std::string& stage) {
    const engine::SceneDesc& desc = e.scenes().scene(stage);
    if (!desc.shot) return {};
    return {desc.shot->drag, desc.shot->releaseAt};
}

// Sorts a shot's frames, after the fact: a frame counts as a step of the
// stage in flight when it ran exactly one physics step, loaded no scene
// (loads are the load benchmarks'), and came at or after the launch.
class FlightFrames {
public:
    void before(const engine::Engine& e) {
        scenes_ = e.loadedScenes().size();
        steps_ = e.stepCount();
    }
    // Whether the frame just run counts.
    bool after(const engine::Engine& e) {
        if (game::DirectorScript::stageStatus == game::kPlay) flying_ = true;
        return flying_ && e.stepCount() == steps_ + 1 && e.loadedScenes().size() == scenes_;
    }

private:
    bool flying_ = false;
    std::size_t scenes_ = 0;
    std::uint64_t steps_ = 0;
};

struct StageInfo {
    std::string name;
    std::size_t bodies = 0;    // Box2D bodies the scene file makes
    std::size_t fixtures = 0;
};

inline void countPhysics(const engine::ObjectDesc& d, bool underBody, StageInfo& out) {
    bool body = false;
    std::size_t colliders = 0;
    for (const auto& c : d.components) {
        if (!c.type) continue;
        const std::string& t = c.type->name;
        if (t == "RigidBody") body = true;
        else if (t.size() > 8 && t.compare(t.size() - 8, 8, "Collider") == 0) ++colliders;
    }
    out.fixtures += colliders;
    // A collider with no rigid body on or above its object has a body of its own.
    if (body) ++out.bodies;
    else if (!underBody) out.bodies += colliders;
    for (const auto& child : d.children) countPhysics(child, underBody || body, out);
}

// Stage1 and the three stages whose files make the most Box2D bodies
// (fixtures break ties), so the step is measured where it costs most; the
// demo scene too, when there is one. Read from the scene files alone: this
// runs while benchmarks register, before the game's statics exist.
inline const std::vector<StageInfo>& benchStages() {
    static const std::vector<StageInfo> stages = [] {
        engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
        std::vector<std::string> names;
        for (int n = 1; n <= game::kStageCount; ++n) names.push_back("Stage" + std::to_string(n));
        names.push_back("Demo");
        std::vector<StageInfo> all;
        for (const std::string& name : names) {
            if (!lib.hasScene(name)) continue;
            StageInfo info{name, 0, 0};
            try {
                for (const auto& d : lib.scene(name).objects) countPhysics(d, false, info);
            } catch (const engine::SceneError&) {
                continue;
            }
            all.push_back(info);
        }
        std::vector<StageInfo> out, rest;
        for (const auto& s : all)
            if (s.name == "Stage1") out.push_back(s);
            else if (s.name != "Demo") rest.push_back(s);
        std::stable_sort(rest.begin(), rest.end(), [](const StageInfo& a, const StageInfo& b) {
            return a.bodies != b.bodies ? a.bodies > b.bodies : a.fixtures > b.fixtures;
        });
        for (std::size_t i = 0; i < rest.size() && i < 3; ++i) out.push_back(rest[i]);
        for (const auto& s : all)
            if (s.name == "Demo") out.push_back(s);
        return out;
    }();
    return stages;
}

}  // namespace bench
