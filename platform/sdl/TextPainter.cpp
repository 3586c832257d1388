/*
 * Draws centred text from textures cached by text, height and colour. On a cache miss drawCentred
 * asks font for the height's font, which starts SDL_ttf and picks a file on first need. A failure
 * there sets failed_ for good, so no new label is made, while cached ones still draw.
 */
#include "platform/sdl/TextPainter.h"

#include <ostream>

#include <SDL_ttf.h>

namespace engine::sdl {

TextPainter::TextPainter(SDL_Renderer* renderer, std::vector<std::filesystem::path> fonts, std::ostream& warnings)
    : renderer_(renderer), fonts_(std::move(fonts)), warnings_(warnings) {}

// Fonts must close before TTF_Quit, and the renderer must still exist when the textures are
// destroyed. A non-empty chosen_ means TTF_Init succeeded and still needs its TTF_Quit.
TextPainter::~TextPainter() {
    for (auto& [key, t] : labels_) SDL_DestroyTexture(t);
    for (auto& [size, f] : bySize_) TTF_CloseFont(f);
    if (!bySize_.empty() || !chosen_.empty()) TTF_Quit();
}

TTF_Font* TextPainter::font(int pixelHeight) {
    if (failed_) return nullptr;
    if (auto it = bySize_.find(pixelHeight); it != bySize_.end()) return it->second;
    if (chosen_.empty()) {
        if (TTF_Init() != 0) {
            warnings_ << "pullshot: no text (" << TTF_GetError() << "); labels left out\n";
            failed_ = true;
            return nullptr;
        }
        for (const auto& f : fonts_)
            if (std::filesystem::exists(f)) {
                chosen_ = f;
                break;
            }
        if (chosen_.empty()) {
            warnings_ << "pullshot: none of the label fonts is installed; labels left out\n";
            failed_ = true;
            // Undoes TTF_Init here, because the destructor skips it when chosen_ is empty.
            TTF_Quit();
            return nullptr;
        }
    }
    TTF_Font* f = TTF_OpenFont(chosen_.c_str(), pixelHeight);
    if (!f) {
        warnings_ << "pullshot: cannot open " << chosen_.string() << " (" << TTF_GetError() << "); labels left out\n";
        failed_ = true;
        return nullptr;
    }
    bySize_.emplace(pixelHeight, f);
    return f;
}

void TextPainter::drawCentred(const std::string& text, Vec2 centre, int pixelHeight, SDL_Color colour) {
    if (pixelHeight <= 0 || text.empty()) return;
    // Packs the colour into one ordered key: 255, 128, 0, 255 becomes 0xFF8000FF.
    const Uint32 rgba = (Uint32{colour.r} << 24) | (Uint32{colour.g} << 16) | (Uint32{colour.b} << 8) | colour.a;
    const auto key = std::make_tuple(text, pixelHeight, rgba);
    SDL_Texture* t = nullptr;
    if (auto it = labels_.find(key); it != labels_.end()) {
        t = it->second;
    } else {
        TTF_Font* f = font(pixelHeight);
        if (!f) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), colour);
        if (!s) return;
        t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        // A failed label is not cached, so the next call tries again.
        if (!t) return;
        labels_.emplace(key, t);
    }
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    // An 80 by 20 texture centred on (100, 50) starts at (60, 40).
    const SDL_FRect dst{centre.x - 0.5f * static_cast<float>(w), centre.y - 0.5f * static_cast<float>(h),
                        static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

}  // namespace engine::sdl
