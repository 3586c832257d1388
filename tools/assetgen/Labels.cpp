/*
 * Turns a fixed table of texts into sprite definitions. labelTable sets each text at once, because
 * the sprite's width comes from the set block, but drawing waits until the definition's closure is
 * called with a canvas. A new row in kLabels becomes a new sprite with no other change here.
 */
#include "Labels.h"

#include <string>

namespace assetgen {

namespace {
struct LabelText {
    const char* id;  // the front end draws these ids: the ads, the paused window
    const char* text;
    Script script = Script::Latin;
    // Stays null for a label without language variants; the variants are separate rows with their
    // own ids.
    const char* language = nullptr;  // of the words, when there is one sprite per language
};
const LabelText kLabels[] = {
    {"label_ad", "Ad"},
    {"label_sample_banner", "Advertisement - sample banner"},
    {"label_advertisement", "Advertisement"},
    {"label_sample_ad", "Sample ad"},
    {"label_local_network", "shown by the local ad network"},
    {"label_close_hint", "Close it to go on playing"},
    {"label_paused_en", "Paused", Script::Latin, "english"},
    {"label_paused_ja", "ポーズ中", Script::Japanese, "japanese"},
    {"label_tap_to_go_on_en", "Tap to go on", Script::Latin, "english"},
    {"label_tap_to_go_on_ja", "タップでつづける", Script::Japanese, "japanese"},
};
constexpr int kMargin = 2;        // pixels either side, for the edge's anti-aliasing
constexpr int kWidestPixels = 4096;
}  // namespace

std::vector<SpriteDef> labelTable(const Typesetter& t) {
    std::vector<SpriteDef> out;
    for (const LabelText& l : kLabels) {
        const TextBlock block = t.set(l.script, l.text, kWidestPixels, kLabelPixels, kLabelPixels, 0.0f);
        // Ink 100 pixels wide gives a sprite of 104 pixels, converted to world units.
        const float w = static_cast<float>(block.fill.w + 2 * kMargin) / kPixelsPerUnit;
        const float h = static_cast<float>(kLabelPixels) / kPixelsPerUnit;
        // The block is captured by value, since the closure outlives this turn of the loop.
        out.push_back({l.id, w, h, [block](Canvas& c) {
                           TextStyle style;
                           style.fill = {1, 1, 1, 1};
                           style.outline = {1, 1, 1, 0};
                           drawText(c, block, {0, 0}, style);
                       },
                       l.language});
    }
    return out;
}

}  // namespace assetgen
