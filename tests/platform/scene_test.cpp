// Scene files: every file of the game loads; a bad file gets one clear
// error naming the file, the object path and the field, and changes nothing.
#include <gtest/gtest.h>

#include "platform/scene/SceneLibrary.h"
#include "support/GameTest.h"
#include "support/CaseName.h"

namespace {

using testing_support::GameTest;

struct BadScene {
    const char* scene;
    // Every one of these must occur somewhere in the error; their order is not checked.
    std::vector<const char*> mentions;
};

class BadSceneFile : public GameTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneFile, IsRefusedWithAMessageNamingFilePlaceAndFieldAndLeavesTheLoadedScene) {
    load("Stage1");
    // Stage1 is loaded first so that there is something to lose: a Replace load that cleared the
    // old objects before finding the fault would change this count or the scene list.
    const std::size_t before = engine().objects().size();
    std::string err;
    EXPECT_FALSE(engine().loadSceneNow(GetParam().scene, engine::LoadMode::Replace, &err));
    for (const char* m : GetParam().mentions) EXPECT_NE(err.find(m), std::string::npos) << "missing \"" << m << "\" in: " << err;
    EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{"Stage1"});
    EXPECT_EQ(engine().objects().size(), before);
    frames(5);  // and the game goes on
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneFile,
    ::testing::Values(
        BadScene{"FxBadJson", {"FxBadJson.json", "not valid JSON"}},
        BadScene{"FxBadType", {"FxBadType.json", "objects[1] \"Thing\"", "unknown component \"NoSuchScript\""}},
        BadScene{"FxBadField",
                 {"FxBadField.json", "children[0] \"Inner\"", "RigidBody", "field \"mass\"", "expected a number in", "-1"}},
        BadScene{"FxBadHandler", {"FxBadHandler.json", "PointerBinding", "handler \"mouseDownTypo\""}},
        BadScene{"FxBadTemplate", {"FxBadTemplate.json", "no template named \"NoSuchTemplate\""}},
        BadScene{"NoSuchScene", {"NoSuchScene.json", "no such scene"}},
        BadScene{"../Stage1", {"expected letters, digits"}}),
    [](const auto& info) { return testing_support::caseName(info.param.scene); });

// Parses text straight from memory, so these cases need no fixture files; the second argument to
// parse is only the name the error must carry.
TEST(SceneParse, UnknownFieldsAndWrongTypesAreNamed) {
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    struct Case {
        const char* text;
        const char* mention;
    } cases[] = {
        {R"({"objects": [{"name": "A", "positon": [0, 0]}]})", "unknown field \"positon\""},
        {R"({"objects": [{"name": "A", "layer": 16}]})", "field \"layer\": expected an integer in [0, 15]"},
        {R"({"objects": [{"name": "A", "components": [{"type": "CircleCollider", "radus": 1}]}]})",
         "unknown field \"radus\" (known:"},
        {R"({"objects": [{"components": []}]})", "field \"name\": expected a non-empty string"},
        {R"({"objects": {}})", "field \"objects\": expected an array"},
        {R"({"shot": {"drag": [0], "at": 1}, "objects": []})", "shot: field \"drag\""},
        {R"([1, 2])", "expected an object with \"objects\""},
    };
    for (const Case& c : cases) {
        try {
            // parse has to throw, so the line after it is reached only when bad text was accepted.
            // Exceptions other than SceneError are not caught here and fail the test.
            lib.parse(c.text, "scenes/Test.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
            // rfind with position 0 matches only at the very start, so the file name must open the
            // message, not just appear in it.
            EXPECT_EQ(std::string(e.what()).rfind("scenes/Test.json", 0), 0u) << e.what();
        }
    }
}

class EverySceneFile : public GameTest {};

TEST_F(EverySceneFile, LoadsOnTopOfTheFirstSceneAndRuns) {
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    const auto names = lib.sceneNames();
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Runs again for each name and is followed by a boot, so every scene replaces the first
        // scene and not the one tested before it.
        makeEngine();
        std::string err;
        ASSERT_TRUE(game::boot(engine(), &err)) << err;
        ASSERT_TRUE(engine().loadSceneNow(name, engine::LoadMode::Replace, &err)) << err;
        // Half a minute of play is not needed; 30 frames are enough to run the objects' updates
        // after the load itself has succeeded.
        frames(30);
    }
}

TEST_F(EverySceneFile, EveryTemplateSpawns) {
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    std::string err;
    ASSERT_TRUE(game::boot(engine(), &err)) << err;
    // Unlike the scene test, all templates share one engine and pile up at the origin. A failed
    // spawn is an EXPECT, so the remaining templates are still tried, and the frames at the end
    // run with all that did spawn.
    for (const std::string& name : lib.templateNames()) {
        SCOPED_TRACE(name);
        EXPECT_NE(engine().spawn(engine::Prefab{name}, {0, 0, 0}, 0.0f), nullptr) << engine().lastError();
    }
    frames(5);
}

}  // namespace
