// The last shot's path after a miss: kept whole through writes of the
// status it already follows, shown on the stage's retry, gone at the next
// launch.
#include <gtest/gtest.h>


#include "core/DirectorScript.h"
#include "core/PlayerScript.h"
#include "menu/ButtonTest.h"
#include "presentation/GhostPath.h"

namespace {

using D = game::DirectorScript;
using game::GhostPathScript;

constexpr engine::Vec2 kShortPull{0, -0.8f};  // a miss on Stage1

using GhostPath = testing_support::StageOneTest;

TEST_F(GhostPath, AMissShowsOnTheRetryAndGoesAtTheNextLaunch) {
    shootUntil(kShortPull, game::kPlay);
    frames(10);
    const std::size_t recorded = GhostPathScript::path.size();
    ASSERT_GT(recorded, 1u);
    D::stageStatus = game::kPlay;  // the same status again: no new shot
    frames(1);
    EXPECT_GE(GhostPathScript::path.size(), recorded);

    for (int i = 0; i < 600 && D::stageStatus != game::kMissPlay; ++i) frames(1);
    ASSERT_EQ(D::stageStatus, game::kMissPlay);
    frames(1);
    tap("Again");
    frames(1);
    const auto* ghost = object("TopBar").getComponent<GhostPathScript>();
    EXPECT_GT(ghost->dotsShown(), 0u);
    EXPECT_TRUE(GhostPathScript::pathMissed);

    shootUntil(kShortPull, game::kPlay);
    frames(1);
    EXPECT_EQ(ghost->dotsShown(), 0u);
    EXPECT_FALSE(GhostPathScript::pathMissed);
}

TEST_F(GhostPath, ARecordingPastTheRoomTakenAtTheStartGrowsAndKeepsEveryPoint) {
    shootUntil(kShortPull, game::kPlay);
    frames(2);
    auto& path = GhostPathScript::path;
    const std::size_t room = path.capacity();
    path.resize(room, engine::Vec2{100, 100});  // full, and far from the player
    frames(1);
    ASSERT_EQ(path.size(), room + 1);
    EXPECT_EQ(path.back(), game::PlayerScript::playerPos);
}

}  // namespace
