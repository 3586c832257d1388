// The sixty stage files: each holds what every stage needs (the goal with its
// mark and cheer, the stage area, the input surface, the player) and a
// reference shot; together they use every kind of stage object. The shots
// themselves are replayed in reference_shots_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLibrary.h"

namespace {

// Counts from one up to and including kStageCount. Each name serves twice, as the scene to load
// and as the suffix of a test name, so the names have to differ from each other.
std::vector<std::string> stageNames() {
    std::vector<std::string> out;
    for (int n = 1; n <= game::kStageCount; ++n) out.push_back(game::stageSceneName(n));
    return out;
}

// Walks depth first, an object before its children, so the callback sees nested objects at every
// depth as well as the roots. An empty list ends the recursion.
void forEachObject(const std::vector<engine::ObjectDesc>& objects,
                   const std::function<void(const engine::ObjectDesc&)>& f) {
    for (const engine::ObjectDesc& o : objects) {
        f(o);
        forEachObject(o.children, f);
    }
}

// Matches the whole type name, so RotateLSlowScript does not count as RotateLScript. A component
// whose type is null is passed over. Only the object's own components are looked at; children are
// left to the walk.
bool hasComponent(const engine::ObjectDesc& o, const std::string& type) {
    for (const engine::ComponentDesc& c : o.components)
        if (c.type && c.type->name == type) return true;
    return false;
}

class Stage : public ::testing::TestWithParam<std::string> {};

TEST_P(Stage, HasWhatEveryStageNeedsAndAReferenceShot) {
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    ASSERT_TRUE(lib.hasScene(GetParam()));
    // Null only until the load succeeds: FAIL returns from the test body, so the code below the
    // catch always has a scene to read.
    const engine::SceneDesc* scene = nullptr;
    try {
        scene = &lib.scene(GetParam());
    } catch (const engine::SceneError& e) {
        FAIL() << e.what();
    }
    int goals = 0, marks = 0, cheers = 0, players = 0, areas = 0, surfaces = 0;
    // Each comparison adds 0 or 1, which turns the sums into counts over the whole tree, children
    // included.
    forEachObject(scene->objects, [&](const engine::ObjectDesc& o) {
        goals += o.name == "Goal";
        marks += o.name == "GoalMark";
        cheers += o.name == "ComeOn";
        players += o.tag == "Player";
        areas += o.tag == "Stage";
        // A component without a "surface" field reads as false, so only bindings that switch it on
        // are counted.
        for (const engine::ComponentDesc& c : o.components)
            surfaces += c.type && c.type->name == "PointerBinding" && c.fields.value("surface", false);
    });
    // The goal's parts and the player are found by name and by tag: one each.
    EXPECT_EQ(goals, 1);
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(cheers, 1);
    EXPECT_EQ(players, 1);
    // Stage areas and input surfaces may be several on one stage, so only their absence fails.
    EXPECT_GE(areas, 1) << "no object tagged \"Stage\"";
    EXPECT_GE(surfaces, 1) << "no input surface";
    // Has to stop the test here, because the next checks dereference the optional.
    ASSERT_TRUE(scene->shot.has_value()) << "no reference \"shot\"";
    // The squared length is positive for a drag in any direction and zero only for no drag at all:
    // (0, -1.8) gives 3.24.
    EXPECT_GT(scene->shot->drag.x * scene->shot->drag.x + scene->shot->drag.y * scene->shot->drag.y, 0.0f);
    EXPECT_GE(scene->shot->releaseAt, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(All, Stage, ::testing::ValuesIn(stageNames()), [](const auto& info) { return info.param; });

TEST(Stages, TogetherUseEveryKindOfStageObject) {
    const std::set<std::string> kinds = {
        "EnemyScript",       "EnemyMoveDScript", "EnemyMoveLScript",  "EnemyMoveRScript",  "EnemyMoveUScript",
        "PanelScript",       "PenguinScript",    "CatScript",         "MoveDuScript",      "MoveUdScript",
        "MoveLrScript",      "MoveRlScript",     "MoveLdruScript",    "MoveRuldScript",    "MoveLurdScript",
        "MoveRdluScript",    "MoveLddruuScript", "MoveLrFixScript",   "MoveRlFixScript",   "RotateLScript",
        "RotateLSlowScript", "RotateRScript",    "RotateRSlowScript", "RotateLStopScript", "RotateRStopScript"};
    const std::set<std::string> tags = {"Bear", "Down", "Panel"};
    // Both sets start full and lose a name when some stage shows it; what is left after the last
    // stage is what no stage uses.
    std::set<std::string> missingKinds = kinds, missingTags = tags;
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    for (const std::string& name : stageNames()) {
        // The load throws before the walk begins, so a broken stage adds nothing here, and a kind
        // found only on it is reported as missing too.
        try {
            forEachObject(lib.scene(name).objects, [&](const engine::ObjectDesc& o) {
                // Erasing invalidates the iterator, so the loop continues from the one erase
                // returns and steps forward itself only when nothing was removed.
                for (auto it = missingKinds.begin(); it != missingKinds.end();)
                    it = hasComponent(o, *it) ? missingKinds.erase(it) : std::next(it);
                // Erasing a tag that is not in the set, or is already gone, does nothing, so
                // untagged and repeated objects need no check.
                missingTags.erase(o.tag);
            });
        } catch (const engine::SceneError&) {
            // A file that does not load fails its own test above.
        }
    }
    std::string missing;
    for (const std::string& k : missingKinds) missing += " " + k;
    for (const std::string& t : missingTags) missing += " tag:" + t;
    EXPECT_TRUE(missing.empty()) << "no stage uses:" << missing;
}

}  // namespace
