// The aim indicator: placement, angle and scale while dragging, its removal
// once the player moves; and the player's shadow during the fall-off.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include <ostream>
#include <string>

#include "core/DirectorScript.h"
#include "core/PlayerScript.h"
#include "core/AimScripts.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameTest.h"

namespace {

using D = game::DirectorScript;
using engine::Vec2;
using testing_support::GameTest;

class Aim : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        load("FxAim");
        frames(1);  // the player at (1, 1) has published its state
        shaft = &object("ArrowShaft");
        tip = &object("ArrowTip");
    }
    void drag(Vec2 press, Vec2 by) {
        engine().pointerPress(press);
        engine().pointerMove(press + by);
        frames(1);
    }
    void expectUnmoved() {
        EXPECT_EQ(shaft->position(), (engine::Vec3{-5, -5, 0}));
        EXPECT_EQ(shaft->localScale().xy(), (Vec2{0, 0}));
        EXPECT_EQ(tip->position(), (engine::Vec3{-6, -5, 0}));
        EXPECT_EQ(tip->localScale().xy(), (Vec2{0, 0}));
    }
    engine::GameObject* shaft = nullptr;
    engine::GameObject* tip = nullptr;
};

struct AimCase {
    const char* name;
    Vec2 press, drag;  // world units; the pull is the opposite of the drag
    Vec2 shaftAt;
    float angle, length;
    Vec2 tipAt;
};

void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class AimPlacement : public Aim, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimPlacement, ShaftSpansFromThePlayerAlongThePullAndTheTipSitsAtItsEnd) {
    const AimCase& c = GetParam();
    drag(c.press, c.drag);
    EXPECT_NEAR(shaft->position().x, c.shaftAt.x, 1e-3f);
    EXPECT_NEAR(shaft->position().y, c.shaftAt.y, 1e-3f);
    EXPECT_NEAR(shaft->rotation(), c.angle, 0.01f);
    EXPECT_NEAR(shaft->localScale().x, c.length, 1e-3f);
    EXPECT_EQ(shaft->localScale().y, 1.0f);
    EXPECT_NEAR(tip->position().x, c.tipAt.x, 1e-3f);
    EXPECT_NEAR(tip->position().y, c.tipAt.y, 1e-3f);
    EXPECT_EQ(tip->localScale().xy(), (Vec2{1, 1}));
    EXPECT_EQ(tip->rotation(), 0.0f);
}

// The player is at (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Pulls, AimPlacement,
    ::testing::Values(AimCase{"ThreeFourFive", {0, 0}, {-3, -4}, {2.5f, 3}, 53.13f, 5, {4, 5}},
                      AimCase{"StraightDownByTwo", {0.5f, 0}, {0, -2}, {1, 2}, 90, 2, {1, 3}},
                      AimCase{"ToTheRight", {-2, 3}, {1.5f, 0}, {0.25f, 1}, 180, 1.5f, {-0.5f, 1}},
                      AimCase{"UpAndRightEqually", {0, 0}, {1, 1}, {0.5f, 0.5f}, -135, std::sqrt(2.0f), {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Aim, NothingMovesBeforeADragNorWhileThePlayerIsNotAtFullScale) {
    engine().pointerPress({0, 0});
    frames(3);
    expectUnmoved();
    engine().pointerRelease({0, 0});
    frames(1);

    object("Player").setLocalScale(engine::Vec3{0.999f, 1, 1});
    frames(1);
    drag({0, 0}, {-1, -1});
    ASSERT_TRUE(D::mouseDragFlag);
    expectUnmoved();
}

TEST_F(Aim, BothPiecesStayAfterTheReleaseAndGoTheFrameAfterTheLaunchIsSeen) {
    drag({1, 1}, {0, -1.5f});
    const engine::Vec3 at = tip->position();
    engine().pointerRelease({1, -0.5f});
    frames(1);  // released; the launch is due in the next step
    ASSERT_NE(engine().find("ArrowTip"), nullptr);
    EXPECT_EQ(tip->position(), at);
    frames(1);  // launched, but the speed published was still 0
    EXPECT_EQ(D::stageStatus, game::kPlay);
    EXPECT_NE(engine().find("ArrowShaft"), nullptr);
    EXPECT_NE(engine().find("ArrowTip"), nullptr);
    frames(1);
    EXPECT_EQ(engine().find("ArrowShaft"), nullptr);
    EXPECT_EQ(engine().find("ArrowTip"), nullptr);
}

TEST_F(Aim, ThePlayerMovedBeforeTheShotRemovesBothAtOnce) {
    object("Player").getComponent<engine::RigidBody>()->setVelocity({0.5f, 0});
    frames(2);
    EXPECT_EQ(D::stageStatus, game::kStandBy);
    EXPECT_EQ(engine().find("ArrowShaft"), nullptr);
    EXPECT_EQ(engine().find("ArrowTip"), nullptr);
}

class PlayerShadow : public GameTest {};

TEST_F(PlayerShadow, ThePlayersShadowHoldsAgainstTheFallOffDriftUntilLevelThenFollows) {
    // The player rests on a hole: it starts falling at once, and all its
    // motion is the fall-off's drift.
    load("FxPlayerShadow");
    frames(1);
    ASSERT_GT(game::PlayerScript::playerOutTime, 0.0f);
    engine::GameObject& player = object("Player");
    engine::GameObject& shadow = object("PlayerShadow");
    ASSERT_LT(shadow.position().y, player.position().y);

    // Per step the shadow either holds (the 0.01 drift cancelled; the shrink
    // moves it by less than 0.002) or moves with the player.
    int held = 0;
    bool following = false;
    for (int i = 0; i < 25; ++i) {
        const Vec2 s0 = shadow.position().xy(), p0 = player.position().xy();
        frames(1);
        const Vec2 ds = shadow.position().xy() - s0, dp = player.position().xy() - p0;
        const bool holds = ds.length() < 0.002f;
        const bool follows = (ds - dp).length() < 0.002f;
        ASSERT_NE(holds, follows) << "step " << i;
        if (holds) {
            ASSERT_FALSE(following) << "the shadow held again at step " << i;
            // Seen after the player's own step has drifted both down by 0.01.
            EXPECT_LT(s0.y, p0.y + 0.011f) << "held although level at step " << i;
            ++held;
        } else if (!following) {
            following = true;
            EXPECT_GE(s0.y, p0.y) << "step " << i;
        }
    }
    EXPECT_GT(held, 3);
    EXPECT_TRUE(following);
    EXPECT_EQ(shadow.localScale().xy(), (Vec2{1, 1}));  // only its place changes
}

}  // namespace

// The power cue on a real stage: the pull at which the launch reaches the
// top speed is where the tint turns full, and pulling further changes
// nothing more, in the colour as in the launch.
class PowerCue : public GameTest {
protected:
    const engine::SpriteRenderer& shaftSprite() {
        return *object("ArrowShaft").getComponent<engine::SpriteRenderer>();
    }
    // The launch speed a pull straight down of this length gives.
    float launchSpeed(float pull) {
        bootAndEnter(1);
        frames(1);
        const Vec2 at = object("Player").position().xy();
        gesture(at, {0.0f, -pull});
        frames(2);  // launched, and one step of flight
        return object("Player").getComponent<engine::RigidBody>()->velocity().length();
    }
};

TEST_F(PowerCue, TurnsFullAtTheFullPullAndKeepsTheShaftsGeometry) {
    bootAndEnter(1);
    frames(1);
    const auto* player = engine().findWithTag("Player")->getComponent<engine::RigidBody>();
    const float full = game::fullPull(player->mass, player->linearDrag);
    EXPECT_NEAR(full, 2.56f, 0.01f);
    const Vec2 at = object("Player").position().xy();
    engine().pointerPress(at);
    std::vector<std::array<float, 4>> tints;
    for (const float pull : {1.0f, 2.0f, full, 4.0f}) {
        engine().pointerMove(at + Vec2{0.0f, -pull});
        frames(1);
        tints.push_back(shaftSprite().color);
        EXPECT_NEAR(object("ArrowShaft").localScale().x, pull, 1e-4f) << "the shaft keeps its length";
        EXPECT_NEAR(object("ArrowShaft").rotation(), 90.0f, 1e-3f);
    }
    EXPECT_NE(tints[0], tints[1]) << "a stronger pull shows";
    EXPECT_NE(tints[1], tints[2]);
    EXPECT_EQ(tints[2], tints[3]) << "past the full pull nothing changes";
    EXPECT_EQ(object("ArrowTip").getComponent<engine::SpriteRenderer>()->color, tints[3]);
}

TEST_F(PowerCue, TheFullPullIsWhereTheLaunchStopsGrowing) {
    bootAndEnter(1);
    const auto* player = engine().findWithTag("Player")->getComponent<engine::RigidBody>();
    const float full = game::fullPull(player->mass, player->linearDrag);
    const float below = launchSpeed(0.9f * full);
    makeEngine();
    const float at = launchSpeed(full);
    makeEngine();
    const float beyond = launchSpeed(1.3f * full);
    EXPECT_LT(below, at - 1.0f);
    EXPECT_NEAR(at, beyond, 0.05f);
}
