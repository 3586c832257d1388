#pragma once
// A line of text set from glyph sprites side by side (the stage's number,
// the stars earned, a row of hearts), drawn by sprite renderers that the
// row adds to its object and places with their offsets.
#include <string>
#include <vector>

#include "platform/math/Vec.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

inline constexpr float kGlyphHeight = 0.4f;  // world units of a glyph sprite's height
inline constexpr float kDigitWidth = 0.24f;  // of a digit's sprite
inline constexpr float kDigitAdvance = 0.19f;  // from one digit to the next: about the ink's width

struct Glyph {
    std::string sprite;
    float width;    // world units at kGlyphHeight
    float advance;  // to the next glyph, at kGlyphHeight; the sprites' margins may overlap
};

// The digits of n >= 0.
void appendNumber(std::vector<Glyph>& glyphs, int n);
// "Stage" in the build's language.
Glyph stageWord();

class GlyphRow {
public:
    // Shows the glyphs side by side, centred on centre (world units in the
    // object's own axes) and height tall, at this sorting order; renderers
    // of a longer row shown before are emptied.
    void show(engine::GameObject& object, const std::vector<Glyph>& glyphs, engine::Vec2 centre, float height,
              int order);

private:
    std::vector<engine::SpriteRenderer*> renderers_;
};

}  // namespace game
