#pragma once
// The table of the game's sprites: id, intended world size, drawing.
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Text.h"

namespace assetgen {

inline constexpr float kPixelsPerUnit = 128.0f;  // sharp on a 1080 x 1920 screen showing 14 units of height

struct SpriteDef {
    std::string id;
    float width, height;  // world units the scenes are meant to give it (SpriteRenderer size)
    std::function<void(Canvas&)> draw;
    // The language of the words it shows, "english" or "japanese", for the
    // manifest; null: none, or names that read the same in both.
    const char* language = nullptr;
};

std::vector<SpriteDef> spriteTable(const Typesetter& text);

// The player and the goal about the canvas origin, at their sprites' world
// sizes: the pieces of pictures made of the game's art (Icons.h).
void drawPlayer(Canvas& c);
void drawGoal(Canvas& c, bool cleared);

// Caption ids, in both languages: <name>_en and <name>_ja.
struct Caption {
    std::string id;  // without the language suffix
    std::string english, japanese;
    float width = 6.4f, height = 1.2f;  // world units
};
const std::vector<Caption>& captions();

}  // namespace assetgen
