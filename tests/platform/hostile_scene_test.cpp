// Scene files made to hurt: small files that expand past memory, shapes
// that make Box2D assert, names that reach outside the assets, text that
// drives the terminal. Each is refused at load with a message naming the
// file and the place, quickly and within a bounded amount of memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneLibrary.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path in the scenes folder -> text

// One row of the table. All the mentions must occur in the one error message, in whatever order,
// so a row pins down both the place that is named and the reason that is given.
struct HostileScene {
    const char* name;
    // Called in the test body, not when the table is set up, so the texts of several megabytes
    // exist only while their own case runs.
    std::function<Files()> files;  // "Hostile.json" is loaded
    std::vector<std::string> mentions;
};

// Joins n copies with the separator between them and none at the ends: "x" three times gives
// "x,x,x", and n = 0 gives an empty string, which still makes a valid empty JSON list.
std::string repeat(const std::string& s, std::size_t n, const std::string& sep = ",") {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? sep : "") + s;
    return out;
}

// The argument is pasted in unescaped: one or more JSON objects already joined by commas.
std::string scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// Nine templates, each holding ten of the next: 10^8 objects from 1.4 kB.
Files fanOut() {
    Files f;
    // Each level multiplies by ten: T1 to T5 make 1 + 10 + ... + 10000 = 11111 objects, and the T6
    // level brings the sum to 111111, past the limit of 100000. The loader therefore has to stop
    // while expanding, long before it reaches T9.
    for (int t = 1; t <= 9; ++t) {
        // T9 has an empty child list, which ends the chain; otherwise it would name a T10 that is
        // not among the files.
        const std::string kids = t == 9 ? "" : repeat(R"({"template": "T)" + std::to_string(t + 1) + R"("})", 10);
        f["templates/T" + std::to_string(t) + ".json"] = R"({"name": "n", "children": [)" + kids + "]}";
    }
    f["Hostile.json"] = scene(R"({"template": "T1"})");
    return f;
}

// Templates nesting objects five deep each, eight templates deep.
Files deepObjects() {
    Files f;
    for (int t = 1; t <= 8; ++t) {
        // Only the last template ends in a plain object. The others hand over to the next one,
        // whose outermost object takes the place of the reference, so the levels add up across
        // files: 8 * 5 + 1 = 41, against a limit of 32.
        const std::string inner = t == 8 ? R"({"name": "leaf"})" : R"({"template": "D)" + std::to_string(t + 1) + R"("})";
        std::string o = inner;
        // Wraps from the inside out. Five wraps give about 11 levels of JSON brackets in a file,
        // well under the parser's own limit of 64, so only the depth summed over the templates can
        // be refused.
        for (int k = 0; k < 5; ++k) o = R"({"name": "d", "children": [)" + o + "]}";
        f["templates/D" + std::to_string(t) + ".json"] = o;
    }
    f["Hostile.json"] = scene(R"({"template": "D1"})");
    return f;
}

// A circle on a body of its own. std::to_string writes six decimals, so 0.5 becomes 0.500000 and a
// radius below 0.0000005 would be written as zero.
std::string circle(double radius) {
    return R"({"name": "c", "components": [{"type": "RigidBody"}, {"type": "CircleCollider", "radius": )" +
           std::to_string(radius) + "}]}";
}

// The doubled backslash puts the JSON escape into the file, not the raw byte: the JSON is valid,
// and the control character appears only once the string is parsed. The raw byte has its own case,
// EscapeSequenceInBrokenJson.
const std::string kAnsi = "\\u001b[2J\\u001b[31m";  // clear the screen, turn red

class HostileSceneFile : public ::testing::TestWithParam<HostileScene> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep cases that run at the same time in separate
        // folders.
        std::string name = std::string("pullshot-hostile-") + std::to_string(::getpid()) + "-" + info->name();
        // A parameterized test's name has a slash before the case name, which would otherwise make
        // a nested folder.
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        // Makes dir_ as well. The templates folder has to exist beforehand, since std::ofstream
        // creates no folders.
        fs::create_directories(dir_ / "templates");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(HostileSceneFile, IsRefusedWithAMessageAndTheGameGoesOn) {
    // Each stream is a temporary, so its file is flushed and closed before the engine reads it.
    for (const auto& [path, text] : GetParam().files()) std::ofstream(dir_ / path, std::ios::binary) << text;
    std::ostringstream diagnostics;
    engine::EngineConfig config;
    config.scenesDir = dir_;
    config.diagnostics = &diagnostics;
    engine::Engine e(game::registry(), config);
    std::string err;
    EXPECT_FALSE(e.loadSceneNow("Hostile", engine::LoadMode::Replace, &err));
    EXPECT_NE(err.find("Hostile.json"), std::string::npos) << err;
    for (const auto& m : GetParam().mentions) EXPECT_NE(err.find(m), std::string::npos) << "missing \"" << m << "\" in: " << err;
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
    // and count as below 0x20. Line breaks are refused too, so the message stays on one line.
    for (char c : err) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << "raw control character in: " << err;
    // Keeps the message from echoing its input: HugeName's name alone is 1 MiB.
    EXPECT_LT(err.size(), 1000u) << err;
    // A refused scene leaves nothing half built, neither objects nor bodies, and the engine can
    // still run a frame.
    EXPECT_TRUE(e.objects().empty());
    EXPECT_EQ(e.physics().bodyCount(), 0u);
    e.frame(0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileSceneFile,
    ::testing::Values(
        // Every field in range, but scale times size overflows Box2D's mass.
        HostileScene{"ScaleTimesSize",
                     [] {
                         // 3e4 * 1e6 gives a box 3e10 units wide.
                         return Files{{"Hostile.json", scene(R"({"name": "g", "scale": [3e4, 3e4], "components": [
                             {"type": "RigidBody", "mass": 1}, {"type": "BoxCollider", "size": [1e6, 1e6]}]})")}};
                     },
                     {"objects[0] \"g\" > components BoxCollider", "expected a shape within 100000 world units"}},
        HostileScene{"ScaledByTheParents",
                     [] {
                         // The two parents' scales multiply to 1e10, so a circle of radius 1 ends
                         // up 1e10 units in radius although its own fields are modest.
                         return Files{{"Hostile.json", scene(R"({"name": "p", "scale": [1e5, 1e5], "children": [
                             {"name": "q", "scale": [1e5, 1e5], "children": [)" + circle(1) + "]}]}")}};
                     },
                     {"\"c\" > components CircleCollider", "expected a shape within"}},
        HostileScene{"PlacedFarByTheParents",
                     [] {
                         // The child's position is scaled by its parent: 1e6 * 1e6 puts it 1e12
                         // units out.
                         return Files{{"Hostile.json", scene(R"({"name": "p", "scale": [1e6, 1e6], "children": [
                             {"name": "c", "position": [1e6, 0], "components": [{"type": "BoxCollider"}]}]})")}};
                     },
                     {"expected its body within 1e+06 world units of the origin"}},
        HostileScene{"TemplateFanOut", fanOut, {"objects[0]: in template \"T1\"", "more than 100000 objects"}},
        HostileScene{"ObjectsNestedThroughTemplates", deepObjects,
                     {"objects[0]: in template \"D1\"", "objects nest deeper than 32 levels"}},
        HostileScene{"ManyPlainObjects",
                     [] { return Files{{"Hostile.json", scene(repeat(R"({"name": "o"})", 100001))}}; },
                     {"objects[100000]", "more than 100000 objects"}},
        HostileScene{"ManyOverlappingBodies",
                     [] { return Files{{"Hostile.json", scene(repeat(circle(0.5), 1001))}}; },
                     {"objects[1000] \"c\"", "more than 1000 colliders"}},
        HostileScene{"BigStringsMultipliedByATemplate",
                     [] {
                         // Each string is under 4096 bytes and the template, at about 2 MB, is
                         // under the file limit, but 100 uses make 50000 strings, or 200 MB. That
                         // is far fewer than 2000000 strings, so their length has to weigh in the
                         // count.
                         const std::string big = "\"" + std::string(4000, 'x') + "\"";
                         return Files{{"templates/Big.json", R"({"name": "b", "comment": [)" + repeat(big, 500) + "]}"},
                                      {"Hostile.json", scene(repeat(R"({"template": "Big"})", 100))}};
                     },
                     {"more than 2000000 values"}},
        HostileScene{"HugeName",
                     [] { return Files{{"Hostile.json", scene(R"({"name": ")" + std::string(1 << 20, 'n') + "\"}")}}; },
                     {"objects[0].name", "a string longer than 4096 bytes"}},
        HostileScene{"LongName",
                     [] {
                         // 200 bytes pass the general string limit of 4096, so it is the name
                         // field's own limit of 128 that refuses this one.
                         return Files{{"Hostile.json", scene(R"({"name": ")" + std::string(200, 'n') + R"(", "children": [)" +
                                                                 repeat(R"({"name": "c"})", 3) + "]}")}};
                     },
                     {"objects[0]: field \"name\": expected at most 128 bytes, got 200"}},
        HostileScene{"FileTooLarge",
                     [] { return Files{{"Hostile.json", scene(R"({"name": "a"})") + std::string(5 << 20, ' ')}}; },
                     {"larger than 4194304 bytes"}},
        HostileScene{"DuplicateKey",
                     [] { return Files{{"Hostile.json", scene(R"({"name": "a", "layer": 1, "layer": 2})")}}; },
                     {"objects[0]: key \"layer\" given twice"}},
        HostileScene{"DuplicateKeyInAComponent",
                     [] {
                         // Either mass would be accepted alone; only the repetition is refused,
                         // with the component's index in the place.
                         return Files{{"Hostile.json", scene(R"({"name": "a", "components": [
                             {"type": "RigidBody", "mass": 1, "mass": 1000}]})")}};
                     },
                     {"objects[0].components[0]: key \"mass\" given twice"}},
        HostileScene{"SpriteOutsideTheAssets",
                     [] {
                         return Files{{"Hostile.json", scene(R"({"name": "a", "components": [
                             {"type": "SpriteRenderer", "sprite": "../../../../outside/x"}]})")}};
                     },
                     {"field \"sprite\": expected a sprite id (1 to 64 letters, digits, _ or -"}},
        HostileScene{"SpriteByAbsolutePath",
                     [] {
                         // Has no ".." to look for, and std::filesystem drops the base folder when
                         // an absolute path is appended to it. The id rule covers both forms, as
                         // it allows neither dots nor slashes.
                         return Files{{"Hostile.json", scene(R"({"name": "a", "components": [
                             {"type": "SpriteRenderer", "sprite": "/etc/passwd"}]})")}};
                     },
                     {"field \"sprite\": expected a sprite id"}},
        HostileScene{"ClipOutsideTheAssets",
                     [] {
                         return Files{{"Hostile.json", scene(R"({"name": "a", "components": [
                             {"type": "AudioSource", "clip": "../../outside/x"}]})")}};
                     },
                     {"field \"clip\": expected a clip id (1 to 64 letters, digits, _ or -)"}},
        HostileScene{"EscapeSequencesInAName",
                     [] { return Files{{"Hostile.json", scene(R"({"name": ")" + kAnsi + R"(", "layer": 99})")}}; },
                     {"\\x1b[2J\\x1b[31m", "field \"layer\""}},
        HostileScene{"EscapeSequencesInAKey",
                     [] { return Files{{"Hostile.json", scene(R"({"name": "a", ")" + kAnsi + R"(": 1})")}}; },
                     {"unknown field \"\\x1b[2J"}},
        HostileScene{"EscapeSequenceInBrokenJson",
                     [] { return Files{{"Hostile.json", "{\"objects\": [\x1b[2J]}"}}; },
                     {"not valid JSON", "<U+001B>"}}),
    [](const ::testing::TestParamInfo<HostileScene>& info) { return std::string(info.param.name); });

// Loading and freeing take time in proportion to the objects, up to the
// limit: a scene of plain objects at the limit loads and is replaced.
TEST(SceneLimits, AScenePlainObjectsUpToTheLimitLoadsAndIsFreed) {
    const fs::path dir = fs::temp_directory_path() / ("pullshot-limit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Half the limit in parents, each with one child, makes exactly the limit, so nested objects
    // count like top-level ones. One object more is refused in ManyPlainObjects.
    std::ofstream(dir / "Big.json") << scene(repeat(R"({"name": "o", "children": [{"name": "k"}]})", engine::kMaxSceneObjects / 2));
    std::ofstream(dir / "Small.json") << scene(R"({"name": "s"})");
    engine::EngineConfig config;
    config.scenesDir = dir;
    engine::Engine e(game::registry(), config);
    std::string err;
    ASSERT_TRUE(e.loadSceneNow("Big", engine::LoadMode::Replace, &err)) << err;
    EXPECT_EQ(e.objects().size(), engine::kMaxSceneObjects);
    ASSERT_TRUE(e.loadSceneNow("Small", engine::LoadMode::Replace, &err)) << err;
    // Replace has to free the whole big scene, children included, for just this one object to be
    // left.
    EXPECT_EQ(e.objects().size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
