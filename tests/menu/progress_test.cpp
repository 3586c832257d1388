// Stars and hints: a stage cleared on its first try earns a star, kept in
// the store across a restart, absent where an older store has none; after
// three misses in a row the hint plays the stage's reference shot, which
// clears it at no cost of a life and with no star.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/DirectorScript.h"
#include "game/Simulation.h"
#include "menu/ButtonTest.h"
#include "menu/Progress.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/store/KeyValueStore.h"

namespace {

using game::DirectorScript;

const game::Shot kMissOnStage1{{0.4f, 0.0f}, 0.5f};

class Progress : public testing_support::ButtonTest {
protected:
    game::Shot reference(const std::string& stage) {
        const auto& s = engine().scenes().scene(stage);
        return {s.shot->drag, s.shot->releaseAt};
    }
    // The shot, then a frame for its card to start.
    std::string play(const game::Shot& shot) {
        const std::string outcome = game::playShot(engine(), shot, {}).outcome;
        frames(1);
        return outcome;
    }
    // From the miss card, as a player would.
    void retry() { tap("Again"); }
    bool hintOffered() {
        for (const engine::GameObject* o : engine().objects())
            if (o->name == "Hint") return o->activeSelf();
        return false;
    }
    bool menuShows(const std::string& button, const std::string& sprite) {
        for (const auto* r : object(button).getComponents<engine::SpriteRenderer>())
            if (r->sprite.id == sprite) return true;
        return false;
    }
};

struct StarCase {
    const char* name;
    int missesFirst;  // then the reference shot
    bool star;
};

class Stars : public Progress, public ::testing::WithParamInterface<StarCase> {};

TEST_P(Stars, AFirstTryClearEarnsTheStageItsStar) {
    const StarCase& c = GetParam();
    bootAndEnter(1);
    for (int i = 0; i < c.missesFirst; ++i) {
        ASSERT_EQ(play(kMissOnStage1), "miss");
        retry();
    }
    ASSERT_EQ(play(reference("Stage1")), "clear");
    EXPECT_EQ(game::hasStar(memoryStore(), 1), c.star);
    EXPECT_EQ(object("FirstTryStar").getComponent<engine::SpriteRenderer>()->sprite.id.empty(), !c.star);
}

INSTANTIATE_TEST_SUITE_P(Table, Stars,
                         ::testing::Values(StarCase{"FirstTry", 0, true}, StarCase{"AfterAMiss", 1, false},
                                           StarCase{"AfterTwoMisses", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Progress, AStarIsKeptAcrossARestartAndShownOnTheMenu) {
    bootAndEnter(1);
    ASSERT_EQ(play(reference("Stage1")), "clear");
    makeEngine();  // a new run on the same store
    load("Boot");
    frames(3);
    ASSERT_TRUE(engine().isLoaded("Menu"));
    frames(1);
    EXPECT_TRUE(game::hasStar(memoryStore(), 1));
    EXPECT_EQ(game::starsEarned(memoryStore()), 1);
    EXPECT_TRUE(menuShows("StageButton1", "star_badge"));
    EXPECT_TRUE(menuShows("StageButton2", "next_ring"));
    EXPECT_TRUE(menuShows("MenuStatus", "glyph_1"));
}

TEST_F(Progress, AStoreWithoutStarsHasNoneAndAStoreWithThemStillReadsItsProgress) {
    // A store written before stars: no star, whatever was cleared.
    const auto old = engine::parseStore(engine::formatStore({{"clearStage", 12}, {"unitCount", 2}}));
    engine::MemoryStore before;
    for (const auto& [k, v] : old.values) before.setInt(k, v);
    EXPECT_EQ(game::starsEarned(before), 0);
    // And one with stars read as a build without them reads it.
    const auto now = engine::parseStore(engine::formatStore({{"clearStage", 12}, {"unitCount", 2}, {"star3", 1}}));
    EXPECT_EQ(now.values.at("clearStage"), 12);
    EXPECT_EQ(now.values.at("unitCount"), 2);
}

TEST_F(Progress, AfterThreeMissesTheHintPlaysTheReferenceShotAndClears) {
    memoryStore().setInt("unitCount", 5);
    bootAndEnter(1);
    for (int i = 0; i < game::kMissesForHint; ++i) {
        ASSERT_EQ(play(kMissOnStage1), "miss");
        EXPECT_EQ(hintOffered(), i + 1 >= game::kMissesForHint) << "after miss " << i + 1;
        if (i + 1 < game::kMissesForHint) retry();
    }
    const int lives = DirectorScript::unitCount;
    tap("Hint");
    ASSERT_EQ(engine().loadedScenes(), std::vector<std::string>{"Stage1"});
    bool fingerSeen = false;
    for (int f = 0; f < 400 && DirectorScript::stageStatus != game::kClearPlay; ++f) {
        frames(1, 1.0f / 60.0f);
        fingerSeen |= engine().find("GhostFinger") != nullptr;
    }
    EXPECT_EQ(DirectorScript::stageStatus, game::kClearPlay);
    EXPECT_TRUE(fingerSeen);
    EXPECT_EQ(DirectorScript::unitCount, lives) << "the hint costs no life";
    EXPECT_FALSE(game::hasStar(memoryStore(), 1)) << "nor earns a star";
    EXPECT_EQ(DirectorScript::clearStage, 1);
}

}  // namespace
