// A panel on a mover or a rotator carries its collider along: the player
// bounces off the panel where it is now, at its present angle.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/RigidBody.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using testing_support::GameTest;

class MovingPanels : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxMovingPanels");
        frames(1);
        player = &object("Player");
        body = player->getComponent<engine::RigidBody>();
    }
    engine::GameObject* player = nullptr;
    engine::RigidBody* body = nullptr;
};

TEST_F(MovingPanels, AShuttlingPanelBouncesThePlayerWhereItHasMovedTo) {
    engine::GameObject& shuttle = object("Shuttle");
    seconds(0.8f);
    // Under way to the left: its start at x 0 would miss the player at x -1.
    ASSERT_LT(shuttle.position().x, -0.5f);
    body->setVelocity({0, 8});
    float top = player->position().y;
    float shuttleAtHit = 0.0f;
    for (int i = 0; i < 30 && body->velocity().y > 0.0f; ++i) {
        frames(1);
        top = std::max(top, player->position().y);
        shuttleAtHit = shuttle.position().x;
    }
    EXPECT_LT(body->velocity().y, -4.0f);         // bounced straight back
    EXPECT_LT(top, 2.0f - 0.15f - 0.3f + 0.05f);  // off the panel's lower face
    EXPECT_LT(shuttleAtHit, -0.6f);               // it hit the panel well away from the panel's start
}

TEST_F(MovingPanels, ATurnedPanelBouncesThePlayerOffItsNewAngleAndKeepsTurning) {
    engine::GameObject& turner = object("Turner");
    seconds(1.2f);
    ASSERT_NEAR(turner.rotation(), 90.0f, 0.01f);  // at rest, upright
    // One unit above the panel's centre: the flat panel would pass beneath.
    player->setPosition(Vec2{-2, -5});
    body->setVelocity({8, 0});
    for (int i = 0; i < 30 && body->velocity().x > 0.0f; ++i) frames(1);
    EXPECT_LT(body->velocity().x, -4.0f);
    EXPECT_LT(player->position().x, -0.4f);
    // The hit neither stops nor slows it: the next cycle turns as usual.
    seconds(0.8f + 0.02f);
    const float before = turner.rotation();
    frames(1);
    EXPECT_NEAR(turner.rotation() - before, 1.8f, 1e-4f);
}

}  // namespace
