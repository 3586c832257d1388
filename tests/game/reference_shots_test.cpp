// Every scene that carries a known clearing shot clears with it, replayed
// headless in a fresh engine as `pullshot simulate` plays it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Checker.h"
#include "game/Game.h"
#include "platform/scene/SceneLibrary.h"

namespace {

// Scenes that cannot be read are listed too, so that the replay reports why.
std::vector<std::string> scenesWithShot() {
    std::vector<std::string> out;
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    for (const std::string& name : lib.sceneNames()) {
        try {
            if (lib.scene(name).shot) out.push_back(name);
        } catch (const engine::SceneError&) {
            out.push_back(name);
        }
    }
    return out;
}

class ReferenceShot : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { game::resetStatics(); }
};

TEST_P(ReferenceShot, Clears) {
    const game::ReferenceCheck c = game::checkReference(GetParam());
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.result.outcome, "clear");
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReferenceShot, ::testing::ValuesIn(scenesWithShot()),
                         [](const auto& info) { return info.param; });

}  // namespace
