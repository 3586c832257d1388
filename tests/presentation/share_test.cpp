// Sharing: the percent-encoding, and both addresses in both languages,
// checked byte for byte against strings worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "platform/url/PercentEncode.h"
#include "presentation/ShareButtons.h"
#include "support/CaseName.h"

namespace {

using game::DirectorScript;

// Both fields are std::string and not const char*, because one row carries a NUL byte inside its
// text.
struct Encoding {
    std::string text;
    std::string encoded;
};

class PercentEncoding : public ::testing::TestWithParam<Encoding> {};

// The comparison is exact, so the case of the hex digits counts as well: "+" must come out as %2b,
// not %2B.
TEST_P(PercentEncoding, EncodesEachByteByItsClass) {
    EXPECT_EQ(engine::percentEncode(GetParam().text), GetParam().encoded);
}

// Between them the rows cover all ASCII punctuation: ()*-._~ pass unchanged and the rest is
// escaped. A space turns into "+", which is why a real "+" has to become %2b. The last row passes
// its length of 5, since a plain literal would end at the leading NUL and test nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentEncoding,
    ::testing::Values(Encoding{"free puzzle game!", "free+puzzle+game%21"},
                      Encoding{"\xef\xbc\x81", "%ef%bc%81"},  // U+FF01, lower-case hex
                      Encoding{"AZaz09()*-._~", "AZaz09()*-._~"},
                      Encoding{"!\"#$%&'+,/:;<=>?@[\\]^`{|}",
                               "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
                      Encoding{std::string("\x00\x1f\x7f\x80\xff", 5), "%00%1f%7f%80%ff"}),
    [](const auto& info) { return testing_support::caseName(info.param.text, info.index); });

// The addresses below are worked out for the default share settings.
bool defaultShareSettings() {
    // Each macro is wrapped in std::string so that == compares the text; two bare literals would
    // compare as pointers.
    return std::string(PULLSHOT_TWITTER_BASE) == "https://twitter.com" &&
           std::string(PULLSHOT_LINE_BASE) == "https://line.me" &&
           std::string(PULLSHOT_STORE_LINK_JAPANESE) ==
               "https://play.google.com/store/apps/details?id=com.example.pullshot.ja" &&
           std::string(PULLSHOT_STORE_LINK_ENGLISH) ==
               "https://play.google.com/store/apps/details?id=com.example.pullshot";
}

// The adjacent literals join into one string, so their breaks carry no meaning. Digits stay
// unescaped: "%815" is the escape %81 followed by a plain 5. After the store link come a space and
// a "#", written "+%23", and then the tag.
const char* const kTwitterJapanese =
    "https://twitter.com/intent/tweet?text="
    "%e5%bc%95%e3%81%a3%e5%bc%b5%e3%82%8a%e3%83%91%e3%82%ba%e3%83%ab%e3%80%8c%e3%83%9d%e3%83%ab%e3%82%ab%e3%83%88%e3%"
    "83%b3"
    "%e3%80%8d%e3%82%92%e3%82%af%e3%83%aa%e3%82%a2%ef%bc%815%e5%88%86%e3%81%8f%e3%82%89%e3%81%84%e3%81%a7%e3%82%af%e3%"
    "83%aa"
    "%e3%82%a2%e3%81%a7%e3%81%8d%e3%81%a1%e3%82%83%e3%81%86%e3%82%88%ef%bc%81%e9%9d%a2%e7%99%bd%e3%81%84%e3%82%88%ef%"
    "bc%81"
    "%e3%80%80https%3a%2f%2fplay.google.com%2fstore%2fapps%2fdetails%3fid%3dcom.example.pullshot.ja"
    "+%23%e4%b8%80%e7%94%9f%e5%88%86%e3%81%ae%e3%83%9d%e3%83%ab%e3%82%ab%e3%83%88%e3%83%b3";
// The message is the one in kTwitterJapanese, but it follows the "?" directly with no "text=" key,
// and it stops at the store link with no tag. A change to the shared wording has to be made in
// both strings.
const char* const kLineJapanese =
    "https://line.me/R/msg/text/?"
    "%e5%bc%95%e3%81%a3%e5%bc%b5%e3%82%8a%e3%83%91%e3%82%ba%e3%83%ab%e3%80%8c%e3%83%9d%e3%83%ab%e3%82%ab%e3%83%88%e3%"
    "83%b3"
    "%e3%80%8d%e3%82%92%e3%82%af%e3%83%aa%e3%82%a2%ef%bc%815%e5%88%86%e3%81%8f%e3%82%89%e3%81%84%e3%81%a7%e3%82%af%e3%"
    "83%aa"
    "%e3%82%a2%e3%81%a7%e3%81%8d%e3%81%a1%e3%82%83%e3%81%86%e3%82%88%ef%bc%81%e9%9d%a2%e7%99%bd%e3%81%84%e3%82%88%ef%"
    "bc%81"
    "%e3%80%80https%3a%2f%2fplay.google.com%2fstore%2fapps%2fdetails%3fid%3dcom.example.pullshot.ja";
// Unlike the Japanese message this one has no tag at the end, and its link carries the id without
// the ".ja" ending.
const char* const kTwitterEnglish =
    "https://twitter.com/intent/tweet?text="
    "I+recommend+you+this+free+puzzle+game%21+https%3a%2f%2fplay.google.com%2fstore%2fapps%2fdetails%3fid%3dcom."
    "example."
    "pullshot";
const char* const kLineEnglish =
    "https://line.me/R/msg/text/?"
    "I+recommend+you+this+free+puzzle+game%21+https%3a%2f%2fplay.google.com%2fstore%2fapps%2fdetails%3fid%3dcom."
    "example."
    "pullshot";

// The members are plain pointers, so they must point at literals or the constants above, which
// live as long as the program.
struct ShareCase {
    const char* button;
    const char* language;
    const char* address;  // null: nothing opens
};

// GoogleTest prints the parameter through this when a case fails; the long address is left out.
std::ostream& operator<<(std::ostream& o, const ShareCase& c) { return o << c.button << " in " << c.language; }

class Share : public testing_support::ButtonTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(Share, OpensTheServicesAddressWithTheEncodedMessage) {
    // With other settings the fixed strings could not match, so the case is skipped before
    // anything is booted.
    if (!defaultShareSettings()) GTEST_SKIP() << "the expected addresses are for the default share settings";
    const ShareCase& c = GetParam();
    // Written before the boot, so the language already stands when the first frame runs.
    DirectorScript::language = c.language;
    std::string err;
    ASSERT_TRUE(game::boot(engine(), &err)) << err;
    frames(1);
    DirectorScript::unitCount = 0;  // sharing does not care about lives
    tap(c.button);
    if (c.address) {
        EXPECT_EQ(clicks(), 1);
        // Comparing whole vectors checks two things at once: exactly one address was opened, and
        // its text is right.
        EXPECT_EQ(urls().opened(), std::vector<std::string>{c.address});
    } else {
        // A language without a message must leave the tap without effect: no click is counted and
        // no address opened.
        EXPECT_EQ(clicks(), 0);
        EXPECT_TRUE(urls().opened().empty());
    }
    // Checked on both paths: the button must be at this scale after the tap whether or not it
    // opened anything.
    EXPECT_EQ(object(c.button).localScale(), (engine::Vec3{1.0f, 1.0f, 0.0f}));
}

// The last two rows use languages that match neither message, "Japanese" by its capital letter and
// "" by being empty, so they expect null.
INSTANTIATE_TEST_SUITE_P(Table, Share,
                         ::testing::Values(ShareCase{"ToTwitter", "japanese", kTwitterJapanese},
                                           ShareCase{"ToLine", "japanese", kLineJapanese},
                                           ShareCase{"ToTwitter", "english", kTwitterEnglish},
                                           ShareCase{"ToLine", "english", kLineEnglish},
                                           ShareCase{"ToTwitter", "Japanese", nullptr},
                                           ShareCase{"ToLine", "", nullptr}),
                         [](const auto& info) {
                             // The suffix marks the null rows, so the one with the empty language
                             // still gets a telling name.
                             return testing_support::caseName(std::string(info.param.button) + " " + info.param.language +
                                                              (info.param.address ? "" : " opens nothing"));
                         });

}  // namespace
