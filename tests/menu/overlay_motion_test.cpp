// The result overlays ease in frame by frame: the card grows past its size
// and settles, it and the dimming sheet fade in, and after a quarter of a
// second everything stands as the scene placed it.
#include <gtest/gtest.h>

#include <string>

#include "core/DirectorScript.h"
#include "menu/ButtonTest.h"
#include "menu/OverlayMotion.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class OverlayEase : public testing_support::ButtonTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OverlayEase, GrowsAndFadesInOverAQuarterSecondThenStands) {
    const std::string overlay = GetParam();
    bootAndEnter(1);
    frames(1);
    loadOn(overlay);
    const std::string cardName = overlay + "Card", panelName = overlay + "Panel";
    constexpr float kFrame = 1.0f / 60.0f;
    // The alphas start below zero so that the strict comparison of frame 0 holds even if a fade
    // begins at exactly 0.
    float lastAlpha = -1.0f, highest = 0.0f, lastDim = -1.0f;
    int changing = 0;
    for (int f = 0; f < 20; ++f) {
        frames(1, kFrame);
        const float scale = object(cardName).localScale().x;
        const float alpha = object(panelName).getComponent<engine::SpriteRenderer>()->color[3];
        const float dim = object("OverlayDim").getComponent<engine::SpriteRenderer>()->color[3];
        highest = std::max(highest, scale);
        // Fourteen frames end at 14/60 = 0.233 s, still inside the quarter second. The fifteenth
        // reaches 0.25 s, where the fade may stand at 1 and strict growth would no longer hold.
        // The frames up to the twentieth let everything settle.
        if (f < 14) {
            EXPECT_GT(alpha, lastAlpha) << "frame " << f;
            EXPECT_GT(dim, lastDim) << "frame " << f;
            ++changing;
        }
        lastAlpha = alpha;
        lastDim = dim;
        // The very first frame must already be small and faint, or the overlay would flash at full
        // size before easing in.
        if (f == 0) {
            EXPECT_LT(scale, 0.95f);
            EXPECT_LT(alpha, 0.5f);
        }
    }
    EXPECT_EQ(changing, 14);
    EXPECT_GT(highest, 1.01f) << "the card overshoots its size on the way";
    EXPECT_FLOAT_EQ(object(cardName).localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(lastAlpha, 1.0f);
    EXPECT_FLOAT_EQ(lastDim, 1.0f);
    EXPECT_FLOAT_EQ(object("OverlayDim").localScale().x, 1.0f) << "the sheet only fades";
}

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayEase, ::testing::Values("Clear", "Miss"));

class OverlayEaseButtons : public testing_support::ButtonTest {};

TEST_F(OverlayEaseButtons, AButtonOnAnEasingOverlayStillActsAndKeepsItsOwnScale) {
    bootAndEnter(1);
    frames(1);
    // The overlay is loaded directly instead of being reached by a shot, so the matching status is
    // set by hand.
    game::DirectorScript::stageStatus = game::kClearPlay;
    loadOn("Clear");
    frames(1, 1.0f / 60.0f);  // the card is still small
    engine().pointerPress(at("ToNext"));
    frames(1, 1.0f / 60.0f);
    // The local scale leaves out the parents, so the press reads as 1.1 whatever size the card has
    // at this frame.
    EXPECT_FLOAT_EQ(object("ToNext").localScale().x, 1.1f);
    // The position is read again because the easing may have moved the button since the press.
    engine().pointerRelease(at("ToNext"));
    frames(1, 1.0f / 60.0f);
    EXPECT_EQ(engine().loadedScenes(), std::vector<std::string>{"Stage2"});
}

}  // namespace
