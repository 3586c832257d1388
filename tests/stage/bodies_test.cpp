// The penguin slides far only after the player's hit; the cat is pulled
// towards the player while the player moves on the stage.
#include <gtest/gtest.h>

#include <ostream>

#include "core/PlayerScript.h"
#include "platform/physics/RigidBody.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using testing_support::GameTest;

class Penguin : public GameTest {};

TEST_F(Penguin, OnlyThePlayersHitLowersItsDrag) {
    load("FxPenguin");
    frames(1);
    engine::GameObject& penguin = object("Penguin");
    auto* body = penguin.getComponent<engine::RigidBody>();
    ASSERT_FLOAT_EQ(body->drag(), 4.0f);

    object("Enemy").getComponent<engine::RigidBody>()->setVelocity({10, 0});
    seconds(0.6f);
    EXPECT_GT(penguin.position().x, 0.3f);  // struck and pushed aside
    EXPECT_FLOAT_EQ(body->drag(), 4.0f);

    engine::GameObject& player = object("Player");
    player.setPosition(penguin.position().xy() - Vec2{0, 2});
    player.getComponent<engine::RigidBody>()->setVelocity({0, 10});
    seconds(0.4f);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
}

struct CatCase {
    const char* name;
    Vec2 playerVelocity;
    bool playerOffStage;  // the stage area is moved away first
    float pushX;          // cat's speed gained in one step, units per second
};

void PrintTo(const CatCase& c, std::ostream* os) { *os << c.name; }

class Cat : public GameTest, public ::testing::WithParamInterface<CatCase> {};

TEST_P(Cat, IsPulledThreePerUnitOfDistanceOnlyWhileThePlayerMovesOnTheStage) {
    const CatCase& c = GetParam();
    load("FxCat");
    frames(1);
    if (c.playerOffStage) {
        object("StageArea").setPosition(Vec2{100, 100});
        frames(1);
        ASSERT_FALSE(game::PlayerScript::playerOnStage);
        object("Player").setPosition(Vec2{0, 0});
    }
    object("Player").getComponent<engine::RigidBody>()->setVelocity(c.playerVelocity);
    auto* cat = object("Cat").getComponent<engine::RigidBody>();
    ASSERT_EQ(cat->velocity(), (Vec2{0, 0}));
    // 2 units left of the player: a force of 6 to the right, on mass 1 for one step.
    frames(1);
    EXPECT_NEAR(cat->velocity().x, c.pushX, 1e-5f);
    EXPECT_NEAR(cat->velocity().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cat,
                         ::testing::Values(CatCase{"PlayerMovingOnTheStage", {0, 1}, false, 6.0f * 0.02f},
                                           CatCase{"PlayerAtRest", {0, 0}, false, 0.0f},
                                           CatCase{"PlayerMovingOffTheStage", {0, 1}, true, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
