// The teaching stages: each family of pieces is first met on a stage of its
// own, in the order a new player learns them, with the caption that explains
// it, and nothing on that stage is left unexplained.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLibrary.h"

namespace {

// The families an object belongs to, by the behaviours and tags its
// templates give it; movers, rotators and running enemies by their scripts.
std::set<std::string> familiesOf(const engine::ObjectDesc& o) {
    std::set<std::string> out;
    if (o.tag == "Down") out.insert("hole");
    if (o.tag == "Bear") out.insert("bear");
    bool panel = false, round = false;
    for (const engine::ComponentDesc& c : o.components) {
        if (!c.type) continue;
        const std::string& t = c.type->name;
        if (t == "EnemyScript") out.insert("enemy");
        if (t == "PenguinScript") out.insert("penguin");
        if (t == "CatScript") out.insert("cat");
        if (t == "PanelScript") panel = true;
        if (t == "CircleCollider") round = true;
        if (t.rfind("EnemyMove", 0) == 0) out.insert("launcher");
        else if (t.rfind("Move", 0) == 0) out.insert("mover");
        if (t.rfind("Rotate", 0) == 0) out.insert("rotator");
    }
    if (panel) out.insert(round ? "bumper" : "panel");
    return out;
}

struct Seen {
    std::set<std::string> families;
    std::set<std::string> behaviours;
};

Seen seenOn(const std::string& scene) {
    static engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    Seen s;
    const std::function<void(const engine::ObjectDesc&)> walk = [&](const engine::ObjectDesc& o) {
        for (const std::string& f : familiesOf(o)) s.families.insert(f);
        for (const engine::ComponentDesc& c : o.components)
            if (c.type) s.behaviours.insert(c.type->name);
        for (const engine::ObjectDesc& child : o.children) walk(child);
    };
    for (const engine::ObjectDesc& o : lib.scene(scene).objects) walk(o);
    return s;
}

struct Lesson {
    const char* family;  // "" for a lesson that is no piece of its own
    int stage;
    const char* caption;
};

// Timing is taught once all the moving pieces are known.
const std::vector<Lesson> kLessons = {
    {"", 1, "TextCome1Script"},         {"enemy", 2, "TextEnemyScript"},   {"hole", 3, "TextHoleScript"},
    {"bear", 4, "TextBearScript"},      {"panel", 5, "TextPanel1Script"},   {"bumper", 6, "TextBumperScript"},
    {"penguin", 7, "TextPenguinScript"}, {"cat", 8, "TextCatScript"},      {"mover", 9, "TextMoverScript"},
    {"rotator", 10, "TextRotatorScript"}, {"launcher", 11, "TextLauncherScript"}, {"", 12, "TextTimingScript"},
};

TEST(TeachingStages, EachFamilyIsFirstMetOnItsOwnStageWithItsCaption) {
    std::map<std::string, int> first;  // family -> the first stage showing it
    std::set<std::string> taught;
    for (const Lesson& l : kLessons) {
        const std::string scene = game::stageSceneName(l.stage);
        const Seen s = seenOn(scene);
        EXPECT_TRUE(s.behaviours.count(l.caption)) << scene << " should show " << l.caption;
        if (*l.family) taught.insert(l.family);
        for (const std::string& f : s.families) {
            first.emplace(f, l.stage);
            EXPECT_TRUE(taught.count(f)) << scene << " shows " << f << " before the stage that teaches it";
        }
    }
    for (const Lesson& l : kLessons) {
        if (!*l.family) continue;
        EXPECT_EQ(first[l.family], l.stage) << l.family << " is first met elsewhere";
    }
    // The caption of timing first appears on its own stage, after every moving piece.
    for (int n = 1; n < 12; ++n)
        EXPECT_FALSE(seenOn(game::stageSceneName(n)).behaviours.count("TextTimingScript"))
            << game::stageSceneName(n) << " shows the timing caption before stage 12";
}

}  // namespace
