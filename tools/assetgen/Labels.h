#pragma once
// The front end's own labels (the marks on the local ad network's ads), set
// once here as white text on clear and tinted where they are drawn: the
// front end then needs no font of its own, which a browser does not have.
#include <vector>

#include "Sprites.h"
#include "Text.h"

namespace assetgen {

// Set at this size: the sprite is one line of it tall (the text centred),
// as wide as its ink.
inline constexpr int kLabelPixels = 64;

std::vector<SpriteDef> labelTable(const Typesetter& text);

}  // namespace assetgen
