// What fuzzing the scene loader found: files that crashed the loader or
// Box2D. Each is now refused with a message, or built and stepped safely.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneLibrary.h"
#include "support/GameTest.h"

namespace {

using testing_support::GameTest;

TEST(SceneParseFindings, RefusedWithAMessage) {
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    struct Case {
        std::string text;
        const char* mention;
    } cases[] = {
        // A number beyond a double.
        {R"({"objects": [{"name": "A", "rotation": 1e400}]})", "not valid JSON"},
        // Nesting that would overflow the stack of the recursive steps after parsing.
        {R"({"objects": [{"name": "A", "comment": )" + deep + "}]}", "nested deeper than 64 levels"},
        // A template override whose "remove" is not true or false.
        {R"({"objects": [{"template": "Player", "components": [{"type": "RigidBody", "remove": 5}]}]})",
         "unknown field \"remove\""},
        // A malformed component before one that overrides the template's.
        {R"({"objects": [{"template": "Player", "components": [{"type": 5}, {"type": "RigidBody", "mass": 2}]}]})",
         "expected an object with a \"type\""},
        // An angle beyond a float, which Box2D refuses.
        {R"({"objects": [{"name": "A", "rotation": 1e39}]})", "field \"rotation\": expected a number of degrees"},
    };
    for (const Case& c : cases) {
        try {
            lib.parse(c.text, "scenes/Test.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("scenes/Test.json"), std::string::npos) << e.what();
        }
    }
}

class PhysicsFindings : public GameTest {
protected:
    std::vector<engine::GameObject*> build(const std::string& text) {
        const engine::SceneDesc scene = engine().scenes().parse(text, "scenes/Test.json");
        std::vector<const engine::ObjectDesc*> roots;
        for (const auto& d : scene.objects) roots.push_back(&d);
        std::vector<engine::GameObject*> made;
        std::string err;
        EXPECT_TRUE(engine().instantiate(roots, 1, &made, &err)) << err;
        return made;
    }
};

// Box2D asserts on a polygon squeezed to a line; it gets a sliver instead.
TEST_F(PhysicsFindings, AShapeScaledToNothingKeepsASliver) {
    auto made = build(R"({"objects": [
        {"name": "Flat", "scale": [0.5, 0], "components": [{"type": "BoxCollider", "size": [3, 0.3]}]},
        {"name": "Falling", "scale": [0, 0],
         "components": [{"type": "RigidBody"}, {"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]}]}]})");
    ASSERT_EQ(made.size(), 2u);
    frames(10);
    made[0]->setLocalScale(engine::Vec2{0.0f, 1.0f});  // and squeezed at run time
    frames(10);
    EXPECT_EQ(engine().physics().bodyCount(), 2u);
}

// Box2D asserts when a shape is so small beside its distance from the
// body's origin that the float inertia about the centre comes to nothing;
// such a body does not turn instead.
TEST_F(PhysicsFindings, AShapeTinyForItsDistanceFromTheBodyMakesABodyThatDoesNotTurn) {
    auto made = build(R"({"objects": [
        {"name": "Far", "components": [{"type": "RigidBody", "velocity": [1, 0]},
                                       {"type": "CircleCollider", "radius": 0.0001, "offset": [10000, 10000]}]},
        {"name": "Near", "components": [{"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5}]}]})");
    ASSERT_EQ(made.size(), 2u);
    frames(10);
    EXPECT_TRUE(made[0]->getComponent<engine::RigidBody>()->body()->IsFixedRotation());
    EXPECT_FALSE(made[1]->getComponent<engine::RigidBody>()->body()->IsFixedRotation());
}

}  // namespace
