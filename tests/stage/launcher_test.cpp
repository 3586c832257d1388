// The launchers: each sets its enemy moving at 5 units per second in its
// direction from the first step, whatever the mass, before any shot.
#include <gtest/gtest.h>

#include <ostream>

#include "core/DirectorScript.h"
#include "platform/physics/RigidBody.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using testing_support::GameTest;

struct LaunchCase {
    const char* launcher;  // also the name of its enemy in the fixture
    Vec2 velocity;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.launcher; }

class Launcher : public GameTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launcher, SetsItsVelocityOnStartAndTheEnemyKeepsItWhileThePlayerAims) {
    load("FxLaunchers");
    engine::GameObject& enemy = object(GetParam().launcher);
    const Vec2 p0 = enemy.position().xy();
    frames(1);
    auto* body = enemy.getComponent<engine::RigidBody>();
    EXPECT_EQ(body->velocity(), GetParam().velocity);
    seconds(1.0f);
    EXPECT_EQ(game::DirectorScript::stageStatus, game::kStandBy);
    EXPECT_EQ(body->velocity(), GetParam().velocity);  // no drag, no rest rule before the shot
    const Vec2 moved = enemy.position().xy() - p0;
    EXPECT_NEAR(moved.x, GetParam().velocity.x * 1.02f, 1e-3f);
    EXPECT_NEAR(moved.y, GetParam().velocity.y * 1.02f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Members, Launcher,
                         ::testing::Values(LaunchCase{"EnemyMoveDScript", {0, -5}},
                                           LaunchCase{"EnemyMoveLScript", {-5, 0}},
                                           LaunchCase{"EnemyMoveRScript", {5, 0}},
                                           LaunchCase{"EnemyMoveUScript", {0, 5}}),
                         [](const auto& info) { return std::string(info.param.launcher); });

}  // namespace
