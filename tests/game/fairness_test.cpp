// The fairness rules: each one fails on a small fixture stage made to break
// it, and an open stage keeps them all. The fixtures are measured once, as
// the check and the survey measure them, and then set at whichever stage
// numbers a case needs (the rules look at a stage's number, the measures
// do not).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/PlayerScript.h"
#include "game/Checker.h"
#include "game/Fairness.h"
#include "game/Game.h"
#include "support/CaseName.h"

namespace {

constexpr int kTestSamples = 1500;  // random shots a fixture: enough to tell the fixtures apart

const std::map<std::string, game::StageFacts>& measured() {
    static const std::map<std::string, game::StageFacts> facts = [] {
        std::vector<game::StageRef> stages;
        for (const char* s : {"FxFairOpen", "FxFairMiss", "FxFairGraze", "FxFairCaption", "FxFairNeedle", "FxFairGate"})
            stages.push_back({s, 1});
        game::SimulationOptions opt;
        opt.extraScenesDirs = {PULLSHOT_TEST_FIXTURES "/scenes"};
        game::MeasureOptions m;
        m.survey = true;
        m.randomShots = kTestSamples;
        m.workers = 4;
        std::vector<game::StageFacts> out;
        const std::string err = game::measureStages(stages, m, opt, out);
        EXPECT_EQ(err, "");
        std::map<std::string, game::StageFacts> byName;
        for (auto& f : out) byName[f.stage.scene] = f;
        return byName;
    }();
    return facts;
}

struct Placed {
    const char* scene;
    int number;
};

struct RuleCase {
    const char* name;
    std::vector<Placed> stages;
    const char* breaker;  // the stage that breaks the rule, or null: nobody breaks it
    const char* rule;     // "": no rule at all
    const char* says;     // part of the figures
};

class FairnessRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FairnessRule, FailsOnTheStageThatBreaksItAndNamesTheFigures) {
    const RuleCase& c = GetParam();
    std::vector<game::StageFacts> stages;
    for (const Placed& p : c.stages) {
        ASSERT_TRUE(measured().count(p.scene)) << p.scene;
        game::StageFacts f = measured().at(p.scene);
        ASSERT_EQ(f.error, "");
        f.stage.number = p.number;
        stages.push_back(f);
    }
    const std::vector<game::RuleBreak> breaks = game::fairnessBreaks(stages);
    std::string all;
    for (const auto& b : breaks) all += b.stage + ": " + b.rule + ": " + b.what + "\n";
    if (!c.breaker) {
        for (const auto& b : breaks) EXPECT_TRUE(*c.rule && b.rule != c.rule) << all;
        return;
    }
    const auto hit = std::find_if(breaks.begin(), breaks.end(), [&](const game::RuleBreak& b) {
        return b.stage == c.breaker && b.rule == c.rule && b.what.find(c.says) != std::string::npos;
    });
    EXPECT_NE(hit, breaks.end()) << all;
    // Only the stage that breaks the rule is named for it.
    for (const auto& b : breaks) {
        if (b.rule != c.rule) continue;
        EXPECT_EQ(b.stage, c.breaker) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FairnessRule,
    ::testing::Values(
        RuleCase{"AnOpenStageKeepsEveryRule", {{"FxFairOpen", 1}}, nullptr, "", ""},
        RuleCase{"AReferenceShotThatMisses", {{"FxFairMiss", 3}}, "FxFairMiss", "reference", "does not clear"},
        RuleCase{"AReferenceShotThatGrazesTheGoalIsNotAHandsShot",
                 {{"FxFairGraze", 5}},
                 "FxFairGraze",
                 "tolerance",
                 "needs at least 90.0%"},
        RuleCase{"ALaterBandNeedsLessTolerance", {{"FxFairGraze", 45}}, nullptr, "tolerance", ""},
        RuleCase{"ClearingReleasesTooFarApart", {{"FxFairGate", 30}}, "FxFairGate", "timing", "s apart (at most 6 s)"},
        RuleCase{"AStageFarHarderThanThoseBeforeIt",
                 {{"FxFairOpen", 5}, {"FxFairNeedle", 6}},
                 "FxFairNeedle",
                 "difficulty",
                 "below 0.4x"},
        RuleCase{"ALateStageFarEasierThanThoseBeforeIt",
                 {{"FxFairNeedle", 25}, {"FxFairOpen", 26}},
                 "FxFairOpen",
                 "difficulty",
                 "above 2.5x"},
        RuleCase{"AnEarlyStageMayBeFarEasier", {{"FxFairNeedle", 5}, {"FxFairOpen", 6}}, nullptr, "difficulty", ""},
        RuleCase{"AStraightShotClearsAStageWhoseCaptionTeachesAnotherMove",
                 {{"FxFairCaption", 12}},
                 "FxFairCaption",
                 "straight-shot",
                 "caption (TextPanel2Script)"},
        RuleCase{"TwoStraightShotStagesInThree",
                 {{"FxFairOpen", 11}, {"FxFairCaption", 13}},
                 "FxFairCaption",
                 "straight-shot",
                 "at most one in 3 stages in a row"},
        RuleCase{"StraightShotsThreeStagesApart", {{"FxFairOpen", 11}, {"FxFairGraze", 14}}, nullptr, "straight-shot", ""}),
    [](const auto& info) { return testing_support::caseName(info.param.name); });

TEST(FairnessMeasure, TheFixturesMeasureAsBuilt) {
    const auto& m = measured();
    const game::StageFacts& open = m.at("FxFairOpen");
    EXPECT_TRUE(open.referenceClears);
    EXPECT_EQ(open.referenceTolerance.cleared, game::kHandShots);
    EXPECT_TRUE(open.straightClears);
    ASSERT_TRUE(open.time.has_value());
    EXPECT_FALSE(open.time->needsTiming);
    const game::StageFacts& needle = m.at("FxFairNeedle");
    ASSERT_TRUE(needle.sample && open.sample);
    EXPECT_LT(needle.sample->fraction(), open.sample->fraction() / 4) << needle.sample->fraction() << " " << open.sample->fraction();
    const game::StageFacts& gate = m.at("FxFairGate");
    ASSERT_TRUE(gate.time.has_value());
    EXPECT_TRUE(gate.time->needsTiming);
    ASSERT_TRUE(gate.time->firstOpening.has_value());
    EXPECT_GT(*gate.time->firstOpening, 4.0);
    EXPECT_LT(*gate.time->firstOpening, 6.0);
    // The best shot is at least as forgiving as the reference shot.
    for (const auto& [name, f] : m) EXPECT_GE(f.bestTolerance.cleared, f.referenceTolerance.cleared) << name;
}

TEST(FairnessMeasure, HandShotsFillTheBoxEvenlyWithoutRepeats) {
    const game::Shot c{{1.0f, -1.0f}, 2.0f};
    const std::vector<game::Shot> hand = game::handShots(c);
    ASSERT_EQ(hand.size(), static_cast<std::size_t>(game::kHandShots));
    int left = 0, early = 0;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        EXPECT_LE(std::abs(hand[i].drag.x - c.drag.x), game::kHandPull + 1e-6f);
        EXPECT_LE(std::abs(hand[i].drag.y - c.drag.y), game::kHandPull + 1e-6f);
        EXPECT_LE(std::abs(hand[i].releaseAt - c.releaseAt), game::kHandTime + 1e-6f);
        left += hand[i].drag.x < c.drag.x;
        early += hand[i].releaseAt < c.releaseAt;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(hand[i].drag.x == hand[j].drag.x && hand[i].drag.y == hand[j].drag.y) << i << " " << j;
    }
    // Evenly: each half of the box holds about half the shots.
    EXPECT_NEAR(left, game::kHandShots / 2, 4);
    EXPECT_NEAR(early, game::kHandShots / 2, 6);
}

TEST(FairnessMeasure, RandomShotsDependOnlyOnTheSeedAndSpanTheShotSpace) {
    const auto a = game::randomShots(game::kRandomSeed, 4000), b = game::randomShots(game::kRandomSeed, 4000);
    const auto d = game::randomShots(game::kRandomSeed + 1, 4000);
    ASSERT_EQ(a.size(), 4000u);
    EXPECT_EQ(a[42].drag.x, b[42].drag.x);
    EXPECT_EQ(a[42].releaseAt, b[42].releaseAt);
    EXPECT_NE(a[42].drag.x, d[42].drag.x);
    int left = 0, late = 0, long_ = 0;
    for (const auto& s : a) {
        EXPECT_GE(s.releaseAt, game::kRandomFirstRelease);
        EXPECT_LE(s.releaseAt, game::kRandomLastRelease);
        EXPECT_LE(s.drag.length(), game::kLaunchCap + 1e-4f);
        EXPECT_GE(s.drag.length(), game::kMinPull - 1e-4f);
        left += s.drag.x > 0;  // the finger pulls right: the player flies left
        late += s.releaseAt > (game::kRandomFirstRelease + game::kRandomLastRelease) / 2;
        long_ += s.drag.length() > (game::kMinPull + game::kLaunchCap) / 2;
    }
    // Uniform: each half of each axis holds about half the shots (4 sigma is 126).
    EXPECT_NEAR(left, 2000, 126);
    EXPECT_NEAR(late, 2000, 126);
    EXPECT_NEAR(long_, 2000, 126);
}

// What CI holds the game's own stages to (the survey's rules, from random
// shots, take minutes and run in check --survey): every reference shot
// clears and survives a hand as its band needs, and straight shots at the
// goal clear few stages after the first ten.
TEST(StageFairness, EveryStageKeepsTheChecksRules) {
    std::vector<game::StageRef> stages;
    for (int n = 1; n <= game::kStageCount; ++n) stages.push_back(game::stageRef(game::stageSceneName(n)));
    game::MeasureOptions m;
    m.workers = game::defaultWorkers();
    std::vector<game::StageFacts> facts;
    ASSERT_EQ(game::measureStages(stages, m, game::SimulationOptions{}, facts), "");
    for (const game::StageFacts& f : facts) EXPECT_EQ(f.error, "") << f.stage.scene;
    for (const game::RuleBreak& b : game::fairnessBreaks(facts))
        ADD_FAILURE() << b.stage << " breaks the " << b.rule << " rule: " << b.what;
}

}  // namespace
