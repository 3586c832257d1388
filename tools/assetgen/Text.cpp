/*
 * Turns text into pairs of coverage masks with SDL_ttf, and paints such pairs onto a canvas.
 * Typesetter::open starts the library and loads one font per script; both stay open as long as the
 * Typesetter lives. set then searches for a size, renders each line once plain and once outlined,
 * stacks the lines into two masks of equal size and crops them together. drawText colours the
 * result in layers, so one block can be drawn again in other styles without the fonts.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

// Made only after TTF_Init has succeeded, so its TTF_Quit pairs with that call. The fonts must be
// closed first, while the library is still running.
struct Typesetter::Impl {
    TTF_Font* japanese = nullptr;
    TTF_Font* latin = nullptr;
    ~Impl() {
        if (japanese) TTF_CloseFont(japanese);
        if (latin) TTF_CloseFont(latin);
        TTF_Quit();
    }
};

namespace {

// Gives at least one line, so size() - 1 in set cannot wrap below zero. Empty lines are kept:
// "A\n" gives "A" and "".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return lines;
        start = nl + 1;
    }
}

// Coverage of a rendered line: white text, so alpha is the coverage.
Mask toMask(SDL_Surface* s) {
    Mask m;
    // Takes ownership of s and frees it on each path. A failed render (null) becomes a default
    // Mask.
    if (!s) return m;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return m;
    m.w = c->w;
    m.h = c->h;
    m.a.resize(static_cast<std::size_t>(m.w) * m.h);
    for (int y = 0; y < m.h; ++y) {
        // Rows are pitch bytes apart, which may be more than 4 * w. RGBA32 fixes the byte order on
        // every platform, so byte 3 is alpha.
        const auto* row = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < m.w; ++x) m.a[y * m.w + x] = row[4 * x + 3] / 255.0f;
    }
    SDL_FreeSurface(c);
    return m;
}

void stamp(Mask& dst, const Mask& src, int ox, int oy) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const int dx = ox + x, dy = oy + y;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            float& d = dst.a[dy * dst.w + dx];
            // The maximum, not the sum, keeps coverage within 1 where neighbouring lines overlap.
            d = std::max(d, src.a[y * src.w + x]);
        }
}

// x1 and y1 are exclusive.
Mask crop(const Mask& m, int x0, int y0, int x1, int y1) {
    Mask out;
    out.w = std::max(0, x1 - x0);
    out.h = std::max(0, y1 - y0);
    out.a.resize(static_cast<std::size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.a[y * out.w + x] = m.at(x0 + x, y0 + y);
    return out;
}

struct Measured {
    int width = 0, height = 0;
};

}  // namespace

std::unique_ptr<Typesetter> Typesetter::open(const std::string& jaFont, int jaIndex, const std::string& laFont,
                                             int laIndex, std::string* error) {
    if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. From the next line on, an early
    // return destroys Impl, which closes what was opened and quits SDL_ttf.
    std::unique_ptr<Typesetter> t(new Typesetter());
    t->impl_ = std::make_unique<Impl>();
    t->impl_->japanese = TTF_OpenFontIndex(jaFont.c_str(), 64, jaIndex);
    if (!t->impl_->japanese) {
        if (error) *error = "cannot open font " + jaFont + ": " + TTF_GetError();
        return nullptr;
    }
    t->impl_->latin = TTF_OpenFontIndex(laFont.c_str(), 64, laIndex);
    if (!t->impl_->latin) {
        if (error) *error = "cannot open font " + laFont + ": " + TTF_GetError();
        return nullptr;
    }
    for (TTF_Font* f : {t->impl_->japanese, t->impl_->latin}) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return t;
}

Typesetter::~Typesetter() = default;

// Although const, this changes the size and outline of the shared TTF_Font, so calls must not
// overlap on several threads.
TextBlock Typesetter::set(Script script, const std::string& text, int boxW, int boxH, int maxPx, float outline,
                          float lineSpacing) const {
    TTF_Font* font = script == Script::Japanese ? impl_->japanese : impl_->latin;
    const std::vector<std::string> lines = splitLines(text);

    // Largest size that fits: measure, then step down until it does.
    auto measure = [&](int px) {
        TTF_SetFontSize(font, px);
        const int o = static_cast<int>(std::lround(px * outline));
        // For px 40, outline 0.1 and two lines at spacing 1.15, o is 4 and the height is 86 + 8 =
        // 94.
        Measured m;
        for (const std::string& l : lines) {
            int w = 0, h = 0;
            TTF_SizeUTF8(font, l.c_str(), &w, &h);
            m.width = std::max(m.width, w + 2 * o);
        }
        // Ink of a line is about one em; the spacing is between baselines.
        m.height = static_cast<int>(std::lround(px * (1.0f + lineSpacing * (lines.size() - 1)))) + 2 * o;
        return m;
    };
    int px = maxPx;
    while (px > 6) {
        const Measured m = measure(px);
        if (m.width <= boxW && m.height <= boxH) break;
        --px;
    }
    // Needed after the search: when 7 does not fit, px drops to 6 and the loop ends with the font
    // still set to 7.
    TTF_SetFontSize(font, px);
    const int o = static_cast<int>(std::lround(px * outline));
    const int step = static_cast<int>(std::lround(px * lineSpacing));
    const int lineH = TTF_FontHeight(font);

    int width = 0;
    std::vector<Mask> fills, strokes;
    const SDL_Color white{255, 255, 255, 255};
    for (const std::string& l : lines) {
        TTF_SetFontOutline(font, 0);
        // A space stands in for an empty line, since SDL_ttf renders no surface for zero-width
        // text.
        fills.push_back(toMask(TTF_RenderUTF8_Blended(font, l.empty() ? " " : l.c_str(), white)));
        TTF_SetFontOutline(font, o);
        strokes.push_back(o > 0 ? toMask(TTF_RenderUTF8_Blended(font, l.empty() ? " " : l.c_str(), white))
                                : fills.back());
        // The outline setting stays with the font; the next measurement expects it off because it
        // adds o itself.
        TTF_SetFontOutline(font, 0);
        width = std::max(width, strokes.back().w);
    }

    Mask fill, stroke;
    fill.w = stroke.w = width + 2;
    fill.h = stroke.h = step * static_cast<int>(lines.size() - 1) + lineH + 2 * o + 2;
    fill.a.assign(static_cast<std::size_t>(fill.w) * fill.h, 0.0f);
    stroke.a = fill.a;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Centres by the outlined width: in a block 100 wide, a line of 60 starts at 1 + 20 = 21.
        const int sx = 1 + (width - strokes[i].w) / 2, sy = 1 + step * static_cast<int>(i);
        stamp(stroke, strokes[i], sx, sy);
        // The outlined render extends o pixels further on each side, so the fill moves in by o to
        // sit inside its stroke.
        stamp(fill, fills[i], sx + (o > 0 ? o : 0), sy + (o > 0 ? o : 0));
    }

    // Crop both to the ink of the outline.
    int x0 = stroke.w, y0 = stroke.h, x1 = 0, y1 = 0;
    for (int y = 0; y < stroke.h; ++y)
        for (int x = 0; x < stroke.w; ++x)
            if (stroke.a[y * stroke.w + x] > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    // Without ink, as with only spaces, the bounds never move: x1 is still 0, and the block
    // returned is empty with px 0.
    if (x1 <= x0) return {};
    // The same rectangle for both keeps fill and stroke aligned.
    return {crop(fill, x0, y0, x1, y1), crop(stroke, x0, y0, x1, y1), px};
}

void drawText(Canvas& canvas, const TextBlock& b, V2 c, const TextStyle& style) {
    drawText(
        canvas, b, c, [f = style.fill](V2) { return f; }, style);
}

// Here the fill colour comes from the function; style.fill is not read.
void drawText(Canvas& canvas, const TextBlock& b, V2 c, const std::function<Rgba(V2)>& fill, const TextStyle& style) {
    const int px = static_cast<int>(std::lround(canvas.toPixelX(c.x) - b.outline.w / 2.0f));
    const int py = static_cast<int>(std::lround(canvas.toPixelY(c.y) - b.outline.h / 2.0f));
    if (style.shadow.a > 0) {
        // Pad before blurring so that the shadow can spread past the ink.
        const int pad = style.shadowBlur + 2;
        Mask padded;
        padded.w = b.outline.w + 2 * pad;
        padded.h = b.outline.h + 2 * pad;
        padded.a.assign(static_cast<std::size_t>(padded.w) * padded.h, 0.0f);
        for (int y = 0; y < b.outline.h; ++y)
            for (int x = 0; x < b.outline.w; ++x)
                padded.a[(y + pad) * padded.w + x + pad] = b.outline.a[y * b.outline.w + x];
        const int drop = static_cast<int>(std::lround(style.shadowDrop * canvas.ppu()));
        // Subtracting pad cancels the added border, so only the drop displaces the shadow.
        canvas.drawMask(blur(padded, style.shadowBlur), px - pad, py - pad + drop, style.shadow);
    }
    canvas.drawMask(b.outline, px, py, style.outline);
    canvas.drawMask(b.fill, px, py, fill);
}

}  // namespace assetgen
