#pragma once
// Text set with the system's fonts through SDL_ttf, as coverage masks that
// the painter colours and outlines.
#include <memory>
#include <string>

#include "Canvas.h"

namespace assetgen {

enum class Script { Latin, Japanese };

// A block of centred lines: fill and outline masks of the same size; the
// outline covers the fill plus the stroke around it.
struct TextBlock {
    Mask fill, outline;
    int px = 0;  // the size it was set at
};

class Typesetter {
public:
    // Opens both fonts (a .ttc file may hold several faces: index picks one).
    // Returns null and sets error when a font cannot be opened.
    static std::unique_ptr<Typesetter> open(const std::string& japaneseFont, int japaneseIndex,
                                            const std::string& latinFont, int latinIndex, std::string* error);
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // Lines separated by '\n', each centred, at the largest pixel size up to
    // maxPx at which the block with its outline fits boxW x boxH pixels. The
    // masks are cropped to the ink. outline is the stroke width as a fraction
    // of the size (0: none).
    TextBlock set(Script script, const std::string& text, int boxW, int boxH, int maxPx, float outline,
                  float lineSpacing = 1.15f) const;

private:
    Typesetter() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws a text block centred on c (world units): a soft shadow below, the
// outline, then the fill.
struct TextStyle {
    Rgba fill;
    Rgba outline;
    Rgba shadow{0, 0, 0, 0};
    float shadowDrop = 0.0f;  // world units
    int shadowBlur = 0;       // pixels
};
void drawText(Canvas& canvas, const TextBlock& block, V2 c, const TextStyle& style);
void drawText(Canvas& canvas, const TextBlock& block, V2 c, const std::function<Rgba(V2)>& fill,
              const TextStyle& style);

}  // namespace assetgen
