#pragma once
// The web page's icons, made of the game's own art: the player flying at the
// goal on the page's colour.
#include <string>

namespace assetgen {

// Writes into dir: icon-192.png and icon-512.png (a rounded tile),
// icon-maskable-512.png (full bleed, the picture inside the middle 80% that
// every mask keeps), apple-touch-icon.png (180 px, full bleed: iOS rounds it)
// and favicon.ico (16, 32 and 48 px). Returns an error message, or "".
std::string writeIcons(const std::string& dir);

}  // namespace assetgen
