#pragma once
// A fixture that runs the real game on a fresh headless engine: the real
// registry and scenes, plus the fixture scenes of tests/fixtures/scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Game.h"
#include "platform/audio/null/NullAudio.h"
#include "platform/engine/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace testing_support {

inline const char* kFixtureScenes = PULLSHOT_TEST_FIXTURES "/scenes";

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { makeEngine(); }
    void TearDown() override {
        engine_.reset();
        game::resetStatics();
    }

    // A new engine (statics reset); the store is kept unless given.
    void makeEngine(engine::KeyValueStore* store = nullptr);

    engine::Engine& engine() { return *engine_; }
    engine::NullAudio& audio() { return audio_; }
    engine::MemoryStore& memoryStore() { return store_; }

    // Loads a scene replacing the others; fails the test on a bad file.
    void load(const std::string& scene);
    // The first scene, then the stage (as the stage select would).
    void bootAndEnter(int stage);
    void frames(int n, float dt = engine::kFixedStep);
    void seconds(float s, float dt = engine::kFixedStep);
    // The live object of that name; fails the test when there is none.
    engine::GameObject& object(const std::string& name);

    // A press, a drag to press + drag and a release there, then one frame
    // so the handlers run.
    void gesture(engine::Vec2 press, engine::Vec2 drag);

private:
    engine::MemoryStore store_;
    engine::NullAudio audio_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
