/*
 * Turns numbers and words into glyph lists and lays a list out as a row of sprites. Callers build
 * the list, then show() scales it to the wanted height and sets one renderer per glyph.
 */
#include "menu/GlyphRow.h"

#include "core/DirectorScript.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void appendNumber(std::vector<Glyph>& glyphs, int n) {
    const std::string digits = std::to_string(n < 0 ? 0 : n);
    for (const char d : digits) glyphs.push_back({std::string("glyph_") + d, kDigitWidth, kDigitAdvance});
}

Glyph stageWord() {
    if (DirectorScript::language == "japanese") return {"glyph_stage_ja", 1.3f, 1.3f};
    return {"glyph_stage_en", 1.0f, 1.0f};
}

void GlyphRow::show(engine::GameObject& o, const std::vector<Glyph>& glyphs, engine::Vec2 centre, float height,
                    int order) {
    // The pool only grows; spare renderers are emptied below and used again by a longer row.
    while (renderers_.size() < glyphs.size())
        renderers_.push_back(&o.engine().addComponent<engine::SpriteRenderer>(o, "SpriteRenderer"));
    const float k = height / kGlyphHeight;
    // Two digits at height 0.8 give k = 2 and a width of 0.76, so they sit 0.19 either side of the
    // centre.
    float width = 0.0f;
    for (const Glyph& g : glyphs) width += g.advance * k;
    float x = centre.x - width / 2.0f;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        engine::SpriteRenderer& r = *renderers_[i];
        if (i >= glyphs.size()) {
            r.sprite = {};
            continue;
        }
        const float w = glyphs[i].width * k, advance = glyphs[i].advance * k;
        r.sprite = {glyphs[i].sprite};
        r.size = {w, height};
        r.offset = {x + advance / 2.0f, centre.y};
        r.order = order;
        x += advance;
    }
}

}  // namespace game
