// The localised sprite rule on every caption and on the overlay buttons,
// in the fixture and in the real scenes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/DirectorScript.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Captions.h"
#include "support/GameTest.h"

namespace {

using game::DirectorScript;

// One expected row: an object in a scene and the sprite id it must show for each language. It
// forms the first half of the test parameter.
struct Member {
    std::string scene;
    std::string object;
    std::string japanese;
    std::string english;
    // Expected when the language is neither "english" nor "japanese" exactly.
    std::string placed;  // the scene's own sprite
};

std::vector<Member> members() {
    std::vector<Member> out;
    // All the classes, by the scene names of their fields.
    for (const game::CaptionNames& c : game::kCaptions) {
        const std::string f = c.japanese;
        // The Japanese field alone gives the stem for all three ids, so a stem of "x" expects
        // ja_x, en_x and placed_x.
        out.push_back({"FxCaptions", c.behaviour, "ja_" + f, "en_" + f, "placed_" + f});
    }
    // The real scenes, overlay buttons included.
    out.push_back({"Menu", "Title", "text_title_ja", "text_title_en", "text_title_en"});
    // These scenes are placed with the English sprite, so the fallback and the English case expect
    // the same id; only the fixture rows above tell the two apart.
    out.push_back({"Clear", "TextNice", "text_nice_ja", "text_nice_en", "text_nice_en"});
    out.push_back({"Clear", "ToNext", "button_next_ja", "button_next_en", "button_next_en"});
    out.push_back({"Clear", "ToMenu", "button_menu_ja", "button_menu_en", "button_menu_en"});
    out.push_back({"Miss", "Again", "button_retry_ja", "button_retry_en", "button_retry_en"});
    out.push_back({"Clear", "ClearPanel", "clear_panel_ja", "clear_panel_en", "clear_panel_en"});
    out.push_back({"Miss", "MissPanel", "miss_panel_ja", "miss_panel_en", "miss_panel_en"});
    out.push_back({"Stage1", "ComeOn", "come_on_ja", "come_on_en", "come_on_en"});
    out.push_back({"Stage61", "TextThanks", "text_thanks_ja", "text_thanks_en", "text_thanks_en"});
    out.push_back({"Stage61", "TextThanksSp", "text_thanks_sp_ja", "text_thanks_sp_en", "text_thanks_sp_en"});
    return out;
}

class LocalisedSprite : public testing_support::GameTest,
                        public ::testing::WithParamInterface<std::tuple<Member, std::string>> {
protected:
    // Set the language before calling: the load and the one frame both run here, and the id is
    // read straight after. The object must carry a SpriteRenderer, as the pointer is not checked.
    std::string spriteOf(const std::string& scene, const std::string& name) {
        load(scene);
        frames(1);
        return object(name).getComponent<engine::SpriteRenderer>()->sprite.id;
    }
};

TEST_P(LocalisedSprite, FollowsTheLanguageOrKeepsTheScenesSprite) {
    const auto& [m, language] = GetParam();
    DirectorScript::language = language;
    // The match is case-sensitive: "English" and "" both fall through to the placed sprite.
    const std::string expected = language == "japanese" ? m.japanese : language == "english" ? m.english : m.placed;
    EXPECT_EQ(spriteOf(m.scene, m.object), expected);
}

INSTANTIATE_TEST_SUITE_P(Members, LocalisedSprite,
                         ::testing::Combine(::testing::ValuesIn(members()),
                                            ::testing::Values("english", "japanese", "English", "")),
                         [](const auto& info) {
                             // Test names must be unique, so "" is spelled out, as in
                             // Clear_ToNext_empty, and no two rows may share both scene and
                             // object.
                             const std::string& l = std::get<1>(info.param);
                             return std::get<0>(info.param).scene + "_" + std::get<0>(info.param).object + "_" +
                                    (l.empty() ? std::string("empty") : l);
                         });

// An empty field still counts as a match: the id becomes empty instead of falling back to the
// placed sprite. As a TEST_F this has no parameter, so it must not call GetParam().
TEST_F(LocalisedSprite, AnEmptyEnglishFieldLeavesTheEnglishBuildWithNoSprite) {
    DirectorScript::language = "english";
    EXPECT_EQ(spriteOf("FxCaptions", "EmptyEnglish"), "");
}

}  // namespace
