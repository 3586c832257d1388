/*
 * Wires an engine to the fixture's own store and audio, then loads scenes into it and steps it
 * frame by frame, so makeEngine has to run before any other helper.
 */
#include "support/GameTest.h"

#include <stdexcept>

#include "core/DirectorScript.h"

namespace testing_support {

void GameTest::makeEngine(engine::KeyValueStore* store) {
    // The old engine goes first, so nothing its teardown does can reach the fresh statics or the
    // emptied audio log. store_ is left alone, which lets saved data outlive a rebuilt engine.
    engine_.reset();
    game::resetStatics();
    audio_.clear();
    engine::EngineConfig cfg;
    cfg.extraSceneDirs = {kFixtureScenes};
    cfg.store = store ? store : &store_;
    cfg.audio = &audio_;
    engine_ = std::make_unique<engine::Engine>(game::registry(), cfg);
}

void GameTest::load(const std::string& scene) {
    std::string err;
    ASSERT_TRUE(engine_->loadSceneNow(scene, engine::LoadMode::Replace, &err)) << err;
}

void GameTest::bootAndEnter(int stage) {
    std::string err;
    ASSERT_TRUE(game::boot(*engine_, &err)) << err;
    ASSERT_TRUE(game::enterStage(*engine_, stage, &err)) << err;
}

void GameTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
}

// The added half rounds to the nearest frame: a quotient just under 50 gives 50 frames, not 49.
void GameTest::seconds(float s, float dt) { frames(static_cast<int>(s / dt + 0.5f), dt); }

engine::GameObject& GameTest::object(const std::string& name) {
    engine::GameObject* o = engine_->find(name);
    // Assertion macros that return need a void function, so this one throws, which GoogleTest
    // reports as a failure.
    if (!o) throw std::runtime_error("no live object named " + name);
    return *o;
}

void GameTest::gesture(engine::Vec2 press, engine::Vec2 drag) {
    engine_->pointerPress(press);
    engine_->pointerMove(press + drag);
    engine_->pointerRelease(press + drag);
    engine_->frame(engine::kFixedStep);
}

}  // namespace testing_support
