/*
 * Draws the survey's figures into pixel images and saves them as PNG files. Everything is built
 * from filled rectangles and a small bitmap font, with positions worked out by small lambdas that
 * turn a fraction, a tolerance or a shot into pixel coordinates. Writing goes stage by stage: a
 * shot map for each stage that has a random sample, then one chart over the whole list. The
 * drawing code only reads measured facts; where optional figures are absent it leaves their marks
 * out or falls back on the reference shot.
 */
#include "game/FairnessPictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "core/PlayerScript.h"

namespace game {

namespace {

// Colours are packed red, green, blue, alpha from the high byte down, so a trailing ff is opaque.
// The captions name some of them (green, white, yellow), so a changed value may need a changed
// caption.
constexpr std::uint32_t kBackground = 0x1e2230ffu;
constexpr std::uint32_t kPanel = 0x262b3bffu;
constexpr std::uint32_t kAxis = 0xc8ccd8ffu;
constexpr std::uint32_t kGridLine = 0x3a4052ffu;
constexpr std::uint32_t kText = 0xe8eaf0ffu;
constexpr std::uint32_t kMiss = 0x454c62ffu;
constexpr std::uint32_t kClear = 0x5fd38dffu;
constexpr std::uint32_t kReference = 0xffffffffu;
constexpr std::uint32_t kBest = 0xf2c14effu;
constexpr std::uint32_t kBands[3] = {0x5fd38dffu, 0xf2c14effu, 0xef6f6cffu};

// A 3x5 pixel font: each glyph five rows of three bits, top row first.
struct Glyph {
    char c;
    // Fifteen characters, '1' for a lit pixel: row r, column k is at r * 3 + k. A shorter string
    // would make the drawing loop read past its end.
    const char* rows;
};
constexpr Glyph kFont[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001001010010"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
    {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'K', "101101110101101"}, {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
    {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"}, {'V', "101101101101010"},
    {'W', "101101111111101"}, {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {'%', "101001010100101"}, {'.', "000000000000010"}, {'-', "000000111000000"}, {'/', "001001010100100"},
    {':', "000010000010000"}, {'(', "010100100100010"}, {')', "010001001001010"}, {',', "000000000010100"},
    {'+', "000010111010000"}, {'=', "000111000111000"},
};

// Text in capitals, `scale` pixels a font pixel; returns the width drawn.
int text(Image& img, int x, int y, const std::string& s, std::uint32_t colour, int scale = 2) {
    int cx = x;
    for (char ch : s) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // A character without a glyph draws nothing but still takes its cell, so the text after it
        // stays aligned with what textWidth reckons.
        for (const Glyph& g : kFont)
            if (g.c == c)
                for (int r = 0; r < 5; ++r)
                    for (int k = 0; k < 3; ++k)
                        if (g.rows[r * 3 + k] == '1') img.fillRect(cx + k * scale, y + r * scale, scale, scale, colour);
        // Three font pixels of glyph and one of gap: 8 image pixels a character at scale 2.
        cx += 4 * scale;
    }
    return cx - x;
}
// Must match the advance in text(), trailing gap included, since right-aligned and centred labels
// are placed by it before they are drawn. "50%" at scale 2 is 24 pixels.
int textWidth(const std::string& s, int scale = 2) { return static_cast<int>(s.size()) * 4 * scale; }

// The pattern f must take exactly one double. Results over 47 characters are cut short, so longer
// titles are joined from several calls.
std::string format(const char* f, double v) {
    char b[48];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Picks the colour and name of a stage's band: 20 is still in the first, 21 to 40 in the second,
// 41 and up in the third.
int bandOf(int n) { return n <= 20 ? 0 : n <= 40 ? 1 : 2; }

}  // namespace

Image clearFractionChart(const std::vector<StageFacts>& stages) {
    constexpr int kBar = 20, kLeft = 84, kRight = 20, kTop = 64, kPlot = 300, kGap = 44, kTolPlot = 110, kBottom = 56;
    const int n = static_cast<int>(stages.size());
    // Both plots give the stage at index i the same column, kBar pixels wide, so a stage's
    // fraction and tolerance line up vertically. Sixty stages make 84 + 60 * 20 + 20 = 1304
    // pixels; up to 26 stages fall back on the minimum of 640.
    const int width = kLeft + n * kBar + kRight;
    const int tolTop = kTop + kPlot + kGap;
    Image img(std::max(width, 640), tolTop + kTolPlot + kBottom, kBackground);

    // The fraction's scale: whole decades round the figures, log scale.
    double lo = 1.0, hi = 1e-6;
    std::string sampleNote;
    for (const StageFacts& f : stages)
        if (f.sample) {
            const double fr = f.sample->fraction();
            // A fraction of zero has no logarithm, so it must not set the bottom of the scale.
            if (fr > 0) lo = std::min(lo, fr);
            hi = std::max(hi, fr);
            // Each sampled stage overwrites the note, so the title shows the count and seed of the
            // last one.
            sampleNote = std::to_string(f.sample->shots.size()) + " RANDOM SHOTS A STAGE, SEED " + std::to_string(f.sample->seed);
        }
    // Still the starting values when no stage has a fraction above zero; this keeps the range in
    // order for the logarithms below.
    if (hi < lo) hi = lo;
    // Fractions from 0.004 to 0.3 give decades -3 to 0, an axis from 0.1% to 100%. At least one
    // decade is kept between the ends because yOf divides by their difference.
    const int dLo = static_cast<int>(std::floor(std::log10(lo))), dHi = std::max(dLo + 1, static_cast<int>(std::ceil(std::log10(hi))));
    auto yOf = [&](double fr) {
        // Zero is lifted to the bottom decade, which gives a bar of no height instead of the
        // logarithm of zero. On an axis of decades -3 to 0, 0.03 lies 1.477 of 3 decades up: 147
        // of 300 pixels, so y is 217.
        const double l = std::log10(std::max(fr, std::pow(10.0, dLo)));
        return kTop + kPlot - static_cast<int>((l - dLo) / (dHi - dLo) * kPlot);
    };
    text(img, kLeft, 8, "RANDOM CLEAR FRACTION PER STAGE (LOG SCALE) - " + sampleNote, kText);

    img.fillRect(kLeft, kTop, n * kBar, kPlot, kPanel);
    for (int d = dLo; d <= dHi; ++d) {
        const int y = yOf(std::pow(10.0, d));
        img.fillRect(kLeft, y, n * kBar, 1, kGridLine);
        const double pct = 100.0 * std::pow(10.0, d);
        const std::string label = pct >= 1 ? format("%.0f%%", pct) : pct >= 0.1 ? format("%.1f%%", pct) : format("%.2f%%", pct);
        text(img, kLeft - 8 - textWidth(label), y - 5, label, kText);
        img.fillRect(kLeft - 5, y, 5, 1, kAxis);
    }
    // The bands, named over their stages.
    const char* names[3] = {"TEACHING", "COMBINATIONS", "MASTERY"};
    for (int b = 0; b < 3; ++b) {
        int first = -1, last = -1;
        // The band is drawn from its first to its last index, so the list has to be in stage order
        // for the three spans not to overlap. A band with no stage in the list is skipped.
        for (int i = 0; i < n; ++i)
            if (bandOf(stages[static_cast<std::size_t>(i)].stage.number) == b) {
                if (first < 0) first = i;
                last = i;
            }
        if (first < 0) continue;
        const int x0 = kLeft + first * kBar, x1 = kLeft + (last + 1) * kBar;
        img.fillRect(x0 + 2, kTop - 12, x1 - x0 - 4, 3, kBands[b]);
        text(img, x0 + 4, kTop - 32, names[b], kBands[b]);
        if (b > 0) img.fillRect(x0, kTop, 1, kPlot, kAxis);
    }
    for (int i = 0; i < n; ++i) {
        const StageFacts& f = stages[static_cast<std::size_t>(i)];
        const int x = kLeft + i * kBar;
        if (f.sample) {
            const int y = yOf(f.sample->fraction());
            img.fillRect(x + 3, y, kBar - 6, kTop + kPlot - y, kBands[bandOf(f.stage.number)]);
        }
        const std::string num = std::to_string(f.stage.number);
        text(img, x + (kBar - textWidth(num, 1) * 2 / 2) / 2, kTop + kPlot + 6, num, kText, 1);
        if (f.stage.number % 5 == 0 || n <= 20) img.fillRect(x + kBar / 2, kTop + kPlot, 1, 4, kAxis);
    }
    img.fillRect(kLeft, kTop + kPlot, n * kBar, 1, kAxis);
    img.fillRect(kLeft, kTop, 1, kPlot, kAxis);
    text(img, kLeft, kTop + kPlot + 18, "STAGE", kText);

    // Under it: the tolerance of each stage's best shot (bar) and of its
    // reference shot (white tick), with what each band needs (line).
    text(img, kLeft, tolTop - 16, "TOLERANCE TO A HAND: BEST SHOT (BAR), REFERENCE SHOT (WHITE), NEEDED (LINE)", kText);
    img.fillRect(kLeft, tolTop, n * kBar, kTolPlot, kPanel);
    // Linear, unlike the fraction's axis: 0 is the bottom edge, 1 the top, and 0.5 lies 55 pixels
    // up.
    auto yTol = [&](double t) { return tolTop + kTolPlot - static_cast<int>(t * kTolPlot); };
    for (int p : {0, 50, 100}) {
        const std::string label = std::to_string(p) + "%";
        text(img, kLeft - 8 - textWidth(label), yTol(p / 100.0) - 5, label, kText);
        img.fillRect(kLeft, yTol(p / 100.0), n * kBar, 1, kGridLine);
    }
    for (int i = 0; i < n; ++i) {
        const StageFacts& f = stages[static_cast<std::size_t>(i)];
        const int x = kLeft + i * kBar;
        // Without a best shot the bar shows the reference shot's tolerance, and its top then meets
        // the white tick.
        const double best = f.best ? f.bestTolerance.fraction() : f.referenceTolerance.fraction();
        const int y = yTol(best);
        // The order matters: the bar goes first, so that the tick and the line of the needed
        // tolerance stay visible across it.
        img.fillRect(x + 4, y, kBar - 8, tolTop + kTolPlot - y, kBands[bandOf(f.stage.number)]);
        img.fillRect(x + 2, yTol(f.referenceTolerance.fraction()), kBar - 4, 2, kReference);
        img.fillRect(x, yTol(requiredTolerance(f.stage.number)), kBar, 1, kAxis);
        const std::string num = std::to_string(f.stage.number);
        text(img, x + (kBar - textWidth(num, 1)) / 2, tolTop + kTolPlot + 6, num, kText, 1);
    }
    img.fillRect(kLeft, tolTop + kTolPlot, n * kBar, 1, kAxis);
    text(img, kLeft, tolTop + kTolPlot + 18, "STAGE", kText);
    return img;
}

Image shotMap(const StageFacts& f) {
    constexpr int kPanelW = 360, kPanelH = 246, kGap = 28, kLeft = 60, kTop = 56, kTimeH = 24;
    constexpr int kPanels = 3;
    const int width = kLeft + kPanels * kPanelW + (kPanels - 1) * kGap + 20;
    const int timeTop = kTop + kPanelH + 56;
    Image img(width, timeTop + kTimeH + 48, kBackground);
    std::string title = f.stage.scene;
    if (f.sample) title += format(" - RANDOM CLEAR FRACTION %.3f%%", 100.0 * f.sample->fraction());
    title += format(" - REFERENCE TOLERANCE %.0f%%", 100.0 * f.referenceTolerance.fraction());
    if (f.best) title += format(", BEST %.0f%%", 100.0 * f.bestTolerance.fraction());
    text(img, kLeft, 8, title, kText);
    text(img, kLeft, 26, "DIRECTION OF FLIGHT (DEG) ACROSS, PULL UP; GREEN CLEARS; WHITE +: REFERENCE, YELLOW: BEST", kText);
    // Three equal slices of the random shots' release range, 1.9 s each: 0.3 to 2.2, 2.2 to 4.1
    // and 4.1 to 6.0.
    const float span = (kRandomLastRelease - kRandomFirstRelease) / kPanels;
    auto panelOf = [&](float t) {
        // A release of 3.0 s gives 2.7 / 1.9 = 1.42, so panel 1. The clamp keeps 6.0 s itself in
        // the last panel, and puts a reference shot released outside the sampled range in the
        // nearest one.
        return std::clamp(static_cast<int>((t - kRandomFirstRelease) / span), 0, kPanels - 1);
    };
    auto place = [&](const Shot& s, int& x, int& y) {
        // The shot flies opposite to the drag, hence both signs. A drag of (0, -1.28) flies up at
        // 90 degrees; negative angles are turned into 180 to 360.
        double a = std::atan2(-s.drag.y, -s.drag.x) * 180.0 / std::numbers::pi;
        if (a < 0) a += 360.0;
        const int p = panelOf(s.releaseAt);
        // A tiny negative angle can round to 360 after the turn; the limit keeps it in the panel's
        // last column instead of the gap.
        x = kLeft + p * (kPanelW + kGap) + std::min(kPanelW - 1, static_cast<int>(a * kPanelW / 360.0));
        // Pulls beyond the cap launch no faster, so they share the top row. A pull of 1.28 is half
        // the cap and lands 122 pixels above the bottom row.
        const double pull = std::min<double>(s.drag.length(), kLaunchCap);
        y = kTop + kPanelH - 1 - static_cast<int>(pull / kLaunchCap * (kPanelH - 1));
    };
    for (int p = 0; p < kPanels; ++p) {
        const int x0 = kLeft + p * (kPanelW + kGap);
        img.fillRect(x0, kTop, kPanelW, kPanelH, kPanel);
        const float t0 = kRandomFirstRelease + span * static_cast<float>(p);
        text(img, x0, kTop - 14, format("RELEASE %.1f", t0) + format("-%.1f S", t0 + span), kText);
        for (int d = 0; d <= 360; d += 90) {
            const int x = x0 + std::min(kPanelW - 1, d * kPanelW / 360);
            img.fillRect(x, kTop + kPanelH, 1, 4, kAxis);
            text(img, x - textWidth(std::to_string(d), 1) / 2, kTop + kPanelH + 7, std::to_string(d), kText, 1);
        }
        img.fillRect(x0, kTop + kPanelH, kPanelW, 1, kAxis);
    }
    for (double pull : {0.5, 1.0, 1.5, 2.0, 2.5}) {
        // The same formula as in place(); the two must change together or the ticks no longer
        // match the dots.
        const int y = kTop + kPanelH - 1 - static_cast<int>(pull / kLaunchCap * (kPanelH - 1));
        const std::string label = format("%.1f", pull);
        text(img, kLeft - 6 - textWidth(label, 1), y - 2, label, kText, 1);
        img.fillRect(kLeft - 4, y, 4, 1, kAxis);
    }
    text(img, 4, kTop + kPanelH / 2 - 5, "PULL", kText, 1);
    text(img, kLeft, kTop + kPanelH + 20, "DIRECTION OF FLIGHT, DEGREES (0: RIGHT, 90: UP)", kText, 1);
    if (f.sample) {
        // Misses first, so that clears stay visible on top.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < f.sample->shots.size(); ++i) {
                // The flags run parallel to the shots: cleared[i] is the outcome of shots[i].
                const bool c = f.sample->cleared[i] == kShotCleared;
                if (c != (pass == 1)) continue;
                int x = 0, y = 0;
                place(f.sample->shots[i], x, y);
                img.fillRect(x, y, 2, 2, c ? kClear : kMiss);
            }
    }
    auto cross = [&](const Shot& s, std::uint32_t colour, int r) {
        int x = 0, y = 0;
        place(s, x, y);
        img.fillRect(x - r, y, 2 * r + 1, 1, colour);
        img.fillRect(x, y - r, 1, 2 * r + 1, colour);
    };
    if (f.best) {
        int x = 0, y = 0;
        place(*f.best, x, y);
        // An open square of 13 pixels a side, so that the reference cross, drawn after it, can
        // still be seen when both shots fall on the same spot.
        for (int k = -6; k <= 6; ++k) {
            img.set(x + k, y - 6, kBest);
            img.set(x + k, y + 6, kBest);
            img.set(x - 6, y + k, kBest);
            img.set(x + 6, y + k, kBest);
        }
    }
    if (f.layout.reference) cross(*f.layout.reference, kReference, 8);

    // The time windows: each release tried, green where some pull clears.
    text(img, kLeft, timeTop - 14, "CLEARING RELEASES, 0-15 S", kText);
    const int timeW = width - kLeft - 20;
    img.fillRect(kLeft, timeTop, timeW, kTimeH, kPanel);
    if (f.time)
        for (std::size_t k = 0; k < f.time->releases.size(); ++k) {
            const int x = kLeft + static_cast<int>(f.time->releases[k] / kWindowSpan * (timeW - 1));
            // The right edge comes from the next release's position, not from a fixed width, so
            // rounding leaves no gaps between neighbours: 2.00 s starts at 151 pixels and 2.05 s
            // at 155, a block of 4.
            const int x2 = kLeft + static_cast<int>((f.time->releases[k] + kWindowStep) / kWindowSpan * (timeW - 1));
            img.fillRect(x, timeTop, std::max(1, x2 - x), kTimeH, f.time->open[k] ? kClear : kMiss);
        }
    for (int s = 0; s <= static_cast<int>(kWindowSpan); ++s) {
        const int x = kLeft + static_cast<int>(s / kWindowSpan * (timeW - 1));
        img.fillRect(x, timeTop + kTimeH, 1, s % 5 == 0 ? 6 : 3, kAxis);
        if (s % 5 == 0) text(img, x - 2, timeTop + kTimeH + 9, std::to_string(s), kText, 1);
    }
    if (f.layout.reference) {
        const int x = kLeft + static_cast<int>(f.layout.reference->releaseAt / kWindowSpan * (timeW - 1));
        img.fillRect(x, timeTop - 3, 1, kTimeH + 6, kReference);
    }
    return img;
}

std::string writeFairnessPictures(const std::string& dirName, const std::vector<StageFacts>& stages) {
    const std::filesystem::path dir(dirName);
    // Stops at the first failure and returns its message; maps already written stay, and the chart
    // is then not written. The chart covers stages without a sample too, which get no map.
    for (const StageFacts& f : stages)
        if (f.sample)
            if (std::string e = writePng(dir / (f.stage.scene + ".png"), shotMap(f)); !e.empty()) return e;
    return writePng(dir / "clear_fraction.png", clearFractionChart(stages));
}

}  // namespace game
