#pragma once
// Short labels of the front end's own layers (the ad marks), set in a font
// from the system's packages and kept as textures. The font opens on first
// use; without one the labels are left out and a warning says so once.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <SDL_render.h>

#include "platform/math/Vec.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class TextPainter {
public:
    // fonts: files tried in order; the first that opens is used.
    TextPainter(SDL_Renderer* renderer, std::vector<std::filesystem::path> fonts, std::ostream& warnings);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws UTF-8 text with its centre at the point, pixelHeight tall.
    void drawCentred(const std::string& text, Vec2 centre, int pixelHeight, SDL_Color colour);

private:
    TTF_Font* font(int pixelHeight);

    SDL_Renderer* renderer_;
    std::vector<std::filesystem::path> fonts_;
    std::ostream& warnings_;
    bool failed_ = false;
    std::filesystem::path chosen_;
    std::map<int, TTF_Font*> bySize_;
    std::map<std::tuple<std::string, int, Uint32>, SDL_Texture*> labels_;
};

}  // namespace engine::sdl
