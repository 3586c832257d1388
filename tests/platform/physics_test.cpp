// Bodies follow their objects both ways; colliders scale with them.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "support/GameTest.h"

namespace {

using testing_support::GameTest;

class Physics : public GameTest {};

TEST_F(Physics, AScriptThatMovesOrScalesAnObjectMovesAndScalesItsBody) {
    // The place and the scale written apart, or in the one write a fall-off makes.
    const struct {
        const char* what;
        void (*write)(engine::GameObject&, engine::Vec2 at, engine::Vec2 scale);
    } cases[] = {
        {"two writes",
         [](engine::GameObject& o, engine::Vec2 at, engine::Vec2 scale) {
             o.setPosition(at);
             o.setLocalScale(scale);
         }},
        {"one write",
         [](engine::GameObject& o, engine::Vec2 at, engine::Vec2 scale) { o.setLocalScaleAndPosition(scale, at); }},
    };
    for (const auto& c : cases) {
        load("FxPlayerField");
        engine::GameObject& player = object("Player");
        auto* rb = player.getComponent<engine::RigidBody>();
        auto* circle = player.getComponent<engine::CircleCollider>();
        frames(1);
        c.write(player, {1.0f, 2.0f}, {2.0f, 2.0f});
        frames(1);
        EXPECT_FLOAT_EQ(rb->body()->GetPosition().x, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(rb->body()->GetPosition().y, 2.0f) << c.what;
        EXPECT_FLOAT_EQ(circle->fixture()->GetShape()->m_radius, 0.6f) << c.what;
        // The set mass holds whatever the size.
        EXPECT_FLOAT_EQ(rb->body()->GetMass(), 1.0f) << c.what;
        // The goal sensor, a child, shrinks and grows with its parent.
        engine::GameObject& goalSensor = object("TruePlayer");
        auto* sensor = goalSensor.getComponent<engine::CircleCollider>();
        EXPECT_FLOAT_EQ(sensor->fixture()->GetShape()->m_radius, 0.3f) << c.what;
        // A child written the same way lands where it was put, under its
        // moved and grown parent, and takes its own scale.
        c.write(goalSensor, {1.5f, 2.0f}, {0.5f, 0.5f});
        frames(1);
        EXPECT_FLOAT_EQ(goalSensor.position().x, 1.5f) << c.what;
        EXPECT_FLOAT_EQ(goalSensor.position().y, 2.0f) << c.what;
        EXPECT_FLOAT_EQ(goalSensor.lossyScale().x, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(sensor->fixture()->GetShape()->m_radius, 0.15f) << c.what;
    }
}

TEST_F(Physics, AMovingBodyCarriesItsObjectAndChildren) {
    load("FxPlayerField");
    engine::GameObject& player = object("Player");
    player.getComponent<engine::RigidBody>()->setVelocity({1.0f, 0.0f});
    frames(50);
    EXPECT_NEAR(player.position().x, 0.6f, 0.05f);  // drag 1.2 slows it
    EXPECT_FLOAT_EQ(object("TruePlayer").position().x, player.position().x);
}

// A moving body keeps its colliders' shapes as they are; a child that is
// scaled or moved on it between steps still gets its shape rebuilt.
TEST_F(Physics, AChildColliderChangedOnAMovingBodyIsRebuilt) {
    load("FxPlayerField");
    engine::GameObject& player = object("Player");
    engine::GameObject& child = object("TruePlayer");
    auto* sensor = child.getComponent<engine::CircleCollider>();
    player.getComponent<engine::RigidBody>()->setVelocity({1.0f, 0.0f});
    frames(5);
    child.setLocalScale(engine::Vec2{2.0f, 2.0f});
    frames(1);
    EXPECT_FLOAT_EQ(sensor->fixture()->GetShape()->m_radius, 0.3f);
    child.setLocalPosition(engine::Vec2{0.5f, 0.0f});
    frames(1);
    const auto* circle = static_cast<const b2CircleShape*>(sensor->fixture()->GetShape());
    EXPECT_FLOAT_EQ(circle->m_p.x, 0.5f);
    EXPECT_GT(player.position().x, 0.0f);
}

// A rescaled shape is rebuilt in its own fixture: the same fixture, so the
// contacts it has go on (the player stays inside the stage area's trigger),
// with the new size, mirrored scales included.
TEST_F(Physics, ARescaledBoxIsRebuiltInItsOwnFixture) {
    load("FxPlayerField");
    engine::GameObject& area = object("StageArea");
    auto* box = area.getComponent<engine::BoxCollider>();
    b2Fixture* fixture = box->fixture();
    b2Body* player = object("Player").getComponent<engine::RigidBody>()->body();
    frames(2);
    ASSERT_NE(player->GetContactList(), nullptr);
    struct Case {
        engine::Vec2 scale;
        float halfX, halfY;
    };
    for (const Case c : {Case{{0.5f, 2.0f}, 15.0f, 60.0f}, Case{{2.0f, 0.25f}, 60.0f, 7.5f},
                         Case{{-1.0f, 1.0f}, 30.0f, 30.0f}, Case{{1.0f, 1.0f}, 30.0f, 30.0f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << ", " << c.scale.y);
        area.setLocalScale(c.scale);
        frames(1);
        ASSERT_EQ(box->fixture(), fixture);
        const auto* poly = static_cast<const b2PolygonShape*>(fixture->GetShape());
        ASSERT_EQ(poly->m_count, 4);
        float maxX = 0.0f, maxY = 0.0f;
        for (int i = 0; i < poly->m_count; ++i) {
            maxX = std::max(maxX, std::fabs(poly->m_vertices[i].x));
            maxY = std::max(maxY, std::fabs(poly->m_vertices[i].y));
        }
        EXPECT_FLOAT_EQ(maxX, c.halfX);
        EXPECT_FLOAT_EQ(maxY, c.halfY);
        const b2ContactEdge* edge = player->GetContactList();
        ASSERT_NE(edge, nullptr);
        EXPECT_TRUE(edge->contact->IsTouching());
    }
}

// Steps whose only writes were the last write-back's leave the bodies and
// colliders alone; any other write, a layer's alone included, still reaches
// them at the next step.
TEST_F(Physics, WritesBetweenQuietStepsReachTheBodies) {
    load("FxPlayerField");
    object("Player").getComponent<engine::RigidBody>()->setVelocity({1.0f, 0.0f});
    engine::GameObject& area = object("StageArea");
    auto* box = area.getComponent<engine::BoxCollider>();
    frames(5);
    area.layer = 3;
    frames(1);
    EXPECT_EQ(box->fixture()->GetFilterData().categoryBits, 1u << 3);
    frames(2);
    area.setPosition(engine::Vec2{1.0f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(box->body()->GetPosition().x, 1.0f);
}

// A body under a moving body is moved by its parent's write-back, which
// does not bring it along: it still follows its object.
TEST_F(Physics, ABodyUnderAMovingBodyFollowsItsObject) {
    load("FxNestedBodies");
    engine::GameObject& rider = object("Rider");
    auto* body = rider.getComponent<engine::RigidBody>()->body();
    frames(20);
    EXPECT_GT(object("Carrier").position().x, 0.2f);
    frames(1);  // the last write-back's move reaches it at the next step
    EXPECT_NEAR(body->GetPosition().x, rider.position().x, 0.03f);
    EXPECT_GT(body->GetPosition().x, 0.2f);
}

// The write-back counts a moving body's writes for its fixtures, which move
// with it. One whose object is taken from under the body moves with it no
// more: the body under the moving one must still follow its object, though
// the two fixtures that left and the static body with its trigger that stayed
// are as many.
TEST_F(Physics, AFixtureTakenFromUnderItsBodyLeavesTheBodyUnderItFollowing) {
    load("FxFixtureLeaves");
    engine::GameObject& rider = object("Rider");
    auto* body = rider.getComponent<engine::RigidBody>()->body();
    frames(2);
    object("Spare").setParent(nullptr);
    frames(20);
    EXPECT_GT(object("Carrier").position().x, 0.3f);
    frames(1);  // the last write-back's move reaches it at the next step
    EXPECT_NEAR(body->GetPosition().x, rider.position().x, 0.03f);
}

}  // namespace
