// The generated art and sound cover what the scenes name, are drawn for the
// sizes the scenes give them, and the folder holds what its manifest says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/engine/Registry.h"
#include "platform/scene/SceneLibrary.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kAssets = PULLSHOT_ASSETS_DIR;

// A sprite named on an object, with the size its renderer draws it at.
struct Use {
    std::string where;  // file and object
    // Stays false for an object with no SpriteRenderer; w and h then mean nothing and the
    // proportion check skips the use.
    bool hasSize = false;
    float w = 0, h = 0;
};

struct Named {
    // Keeps every use, since each may draw the sprite at another size, whereas clips keeps only
    // the first place that names an id.
    std::multimap<std::string, Use> sprites;
    std::map<std::string, std::string> clips;  // id -> where
};

// Every sprite-typed field (SpriteRenderer "sprite", behaviour fields such as
// "Goal2", "BaseOff", "TextBearE"), shown by the object's own renderer, and
// every AudioSource "clip". Templates are already folded in.
void collect(const engine::ObjectDesc& o, Named& out) {
    // The registry describes a Sprite field with this text, so comparing a field's expected text
    // to it finds sprite fields under any name.
    const std::string spriteField = engine::detail::expectedText<engine::Sprite>(engine::Limits{});
    Use use{o.path};
    // The renderer is looked up in a pass of its own because a component listed before it may name
    // sprites too, and those need its size as well.
    for (const engine::ComponentDesc& c : o.components)
        if (c.type && c.type->name == "SpriteRenderer") {
            const json size = c.fields.value("size", json::array({1.0, 1.0}));
            use = {o.path, true, size[0].get<float>(), size[1].get<float>()};
            break;
        }
    for (const engine::ComponentDesc& c : o.components) {
        if (!c.type) continue;
        for (const auto& [key, value] : c.fields.items()) {
            if (!value.is_string() || value.get<std::string>().empty()) continue;
            const engine::FieldSpec* f = c.type->field(key);
            if (c.type->name == "AudioSource" && key == "clip")
                out.clips.emplace(value, o.path);
            else if (f && f->expected == spriteField)
                out.sprites.emplace(value, use);
        }
    }
    for (const engine::ObjectDesc& child : o.children) collect(child, out);
}

const Named& namedByScenes() {
    static const Named named = [] {
        Named n;
        engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
        // A file that does not load fails the scene tests; here it names nothing.
        for (const std::string& s : lib.sceneNames()) try {
                for (const engine::ObjectDesc& o : lib.scene(s).objects) collect(o, n);
            } catch (const engine::SceneError&) {
            }
        for (const std::string& t : lib.templateNames()) try {
                collect(lib.templateObject(t), n);
            } catch (const engine::SceneError&) {
            }
        return n;
    }();
    return named;
}

// With exceptions off, a missing or malformed file gives a discarded value instead of a throw, so
// callers check is_discarded() before reading.
json manifest() {
    std::ifstream in(kAssets / "manifest.json");
    return json::parse(in, nullptr, false);
}

// A missing file gives an empty vector, which the callers' size checks then report.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads PNG's big-endian numbers: bytes 0, 0, 2, 0 give 512. Bytes are widened to unsigned first,
// as shifting a promoted int left by 24 could overflow. The caller must have checked that at + 3
// is inside the buffer.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
// For WAV and Vorbis fields, low byte first: 0x44, 0xAC, 0, 0 give 44100.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

TEST(Assets, EverySpriteAndClipTheScenesNameIsGenerated) {
    const Named& named = namedByScenes();
    ASSERT_FALSE(named.sprites.empty()) << "no sprite ids found under " << PULLSHOT_SCENES_DIR;
    std::string missing;
    for (const auto& [id, use] : named.sprites)
        if (!fs::exists(kAssets / "sprites" / (id + ".png"))) missing += "\n  sprite " + id + " (" + use.where + ")";
    std::map<std::string, std::string> clipFiles;  // id -> file, as the manifest lists them
    const json m = manifest();
    ASSERT_FALSE(m.is_discarded());
    for (const json& c : m["clips"]) clipFiles[c["id"]] = c["file"];
    for (const auto& [id, where] : named.clips) {
        // Clips go through the manifest because their files may end in .ogg or .wav, while a
        // sprite's file name follows from its id.
        const auto it = clipFiles.find(id);
        if (it == clipFiles.end() || !fs::exists(kAssets / it->second))
            missing += "\n  clip " + id + " (" + where + ")";
    }
    EXPECT_TRUE(missing.empty()) << "named by the scenes but not generated into " << kAssets << ":" << missing;
}

// A renderer stretches its sprite to its size: a size of another shape than
// the picture was drawn for distorts it.
TEST(Assets, ScenesDrawSpritesInTheirProportions) {
    constexpr double kTolerance = 0.05;  // relative difference of width / height
    const json m = manifest();
    ASSERT_FALSE(m.is_discarded());
    std::map<std::string, double> aspect;
    for (const json& s : m["sprites"])
        aspect[s["id"]] = s["worldSize"][0].get<double>() / s["worldSize"][1].get<double>();
    std::string distorted;
    for (const auto& [id, use] : namedByScenes().sprites) {
        const auto it = aspect.find(id);
        if (it == aspect.end() || !use.hasSize) continue;
        const double a = static_cast<double>(use.w) / use.h;
        // The log makes too wide and too narrow count alike: ratios from 1 / 1.05 to 1.05 pass. A
        // sprite drawn for 2 x 1 and shown at 2.2 x 1 gives log 1.1, about 0.095, above log 1.05,
        // about 0.049, and is listed.
        if (std::fabs(std::log(a / it->second)) > std::log1p(kTolerance))
            distorted += "\n  " + id + " at " + std::to_string(use.w) + " x " + std::to_string(use.h) + " (" +
                         use.where + "), drawn for width / height " + std::to_string(it->second);
    }
    EXPECT_TRUE(distorted.empty()) << "sizes that distort their sprites (see manifest.json worldSize):" << distorted;
}

TEST(Assets, ManifestMatchesTheFiles) {
    const json m = manifest();
    ASSERT_FALSE(m.is_discarded()) << kAssets / "manifest.json"
                                   << " is missing or not JSON";
    ASSERT_TRUE(m["sprites"].is_array() && m["clips"].is_array());
    for (const json& s : m["sprites"]) {
        const std::string id = s["id"];
        const std::vector<std::uint8_t> png = readFile(kAssets / s["file"].get<std::string>());
        // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk, so the reads up to byte
        // 25 are in range. Width starts at 16, height at 20, and the colour type is at 25, where 6
        // means RGBA.
        ASSERT_GE(png.size(), 33u) << id;
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << id;
        EXPECT_EQ(be32(png, 16), s["width"].get<std::uint32_t>()) << id;
        EXPECT_EQ(be32(png, 20), s["height"].get<std::uint32_t>()) << id;
        EXPECT_EQ(png[25], 6) << id << ": RGBA";
    }
    for (const json& c : m["clips"]) {
        const std::string id = c["id"];
        const std::string file = c["file"];
        const std::vector<std::uint8_t> b = readFile(kAssets / file);
        if (file.ends_with(".ogg")) {
            // The first page holds Vorbis' identification header alone.
            ASSERT_GE(b.size(), 58u) << id;
            EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS") << id;
            // An Ogg page header has 27 bytes, the last of which counts the entries of the segment
            // table that follows. With one entry the packet starts at 28, and the 30-byte
            // identification header ends at 58.
            const std::size_t p = 27u + b[26];
            // The count can be as high as 255, so the size is checked again before the reads that
            // reach p + 15.
            ASSERT_GE(b.size(), p + 16) << id;
            EXPECT_EQ(b[p], 1) << id << ": identification header";
            const auto header = b.begin() + static_cast<std::ptrdiff_t>(p);
            EXPECT_EQ(std::string(header + 1, header + 7), "vorbis") << id;
            // The packet type, "vorbis" and a 4-byte version take 11 bytes, which puts the channel
            // count at 11 and the sample rate at 12.
            EXPECT_EQ(b[p + 11], 1) << id << ": mono";
            EXPECT_EQ(le32(b, p + 12), c["sampleRate"].get<std::uint32_t>()) << id;
            continue;
        }
        ASSERT_TRUE(file.ends_with(".wav")) << id << ": " << file;
        // 44 bytes are the plain header: 12 of RIFF, 24 of fmt and 8 opening the data chunk. The
        // fixed offsets below hold only with no extra chunk before the samples.
        ASSERT_GE(b.size(), 44u) << id;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << id;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << id;
        EXPECT_EQ(le16(b, 20), 1) << id << ": PCM";
        EXPECT_EQ(le16(b, 22), 1) << id << ": mono";
        EXPECT_EQ(le32(b, 24), c["sampleRate"].get<std::uint32_t>()) << id;
        EXPECT_EQ(le16(b, 34), 16) << id << ": 16-bit";
        // A file of 2044 bytes must state 2000, so nothing may follow the samples either.
        EXPECT_EQ(le32(b, 40), b.size() - 44) << id << ": data size";
    }
}

// A sprite with words in one language shows in the other build too unless
// its object carries a behaviour that holds it with its other language.
TEST(Assets, EveryTextTheScenesShowComesInBothLanguages) {
    const json m = manifest();
    ASSERT_FALSE(m.is_discarded());
    std::map<std::string, std::string> language;  // sprite id -> the language of its words
    for (const json& s : m["sprites"])
        if (s.contains("language")) language[s["id"]] = s["language"];
    ASSERT_FALSE(language.empty()) << "the manifest marks no sprite with words";
    const std::string spriteField = engine::detail::expectedText<engine::Sprite>(engine::Limits{});
    std::string oneLanguage;
    const std::function<void(const engine::ObjectDesc&)> walk = [&](const engine::ObjectDesc& o) {
        std::set<std::string> worded;  // sprites with words the object names
        bool paired = false;           // some component holds an English and a Japanese sprite
        for (const engine::ComponentDesc& c : o.components) {
            if (!c.type) continue;
            // Collected afresh for each component: an English sprite in one and a Japanese sprite
            // in another do not make a pair, since a single component must hold both.
            std::set<std::string> held;
            for (const auto& [key, value] : c.fields.items()) {
                const engine::FieldSpec* f = c.type->field(key);
                if (!f || f->expected != spriteField || !value.is_string()) continue;
                if (const auto it = language.find(value.get<std::string>()); it != language.end()) {
                    worded.insert(it->first);
                    held.insert(it->second);
                }
            }
            paired = paired || (held.count("english") && held.count("japanese"));
        }
        // Pairing is judged on the object alone, so a pair held by its parent or child does not
        // cover it. The message names only the first sprite in id order.
        if (!worded.empty() && !paired) oneLanguage += "\n  " + *worded.begin() + " (" + o.path + ")";
        for (const engine::ObjectDesc& child : o.children) walk(child);
    };
    // namedByScenes() does not keep which component named a sprite, so the files are walked again
    // here. With no catch, a scene that fails to load fails this test.
    engine::SceneLibrary lib(game::registry(), PULLSHOT_SCENES_DIR);
    for (const std::string& s : lib.sceneNames())
        for (const engine::ObjectDesc& o : lib.scene(s).objects) walk(o);
    for (const std::string& t : lib.templateNames()) walk(lib.templateObject(t));
    EXPECT_TRUE(oneLanguage.empty()) << "text shown in one language only:" << oneLanguage;
}

// A browser build downloads all of it.
TEST(Assets, StayWithinTheDownloadBudget) {
    constexpr std::uintmax_t kBudget = 4u * 1024u * 1024u;  // bytes
    std::uintmax_t total = 0;
    // The whole folder counts, manifest included, not only the files that scenes name. Exactly
    // 4194304 bytes still passes.
    for (const auto& e : fs::recursive_directory_iterator(kAssets))
        if (e.is_regular_file()) total += e.file_size();
    EXPECT_LE(total, kBudget);
}
