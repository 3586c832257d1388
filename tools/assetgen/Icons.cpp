#include "Icons.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "game/Png.h"
#include "Sprites.h"

namespace assetgen {

namespace {

constexpr Rgba kInk = hex(0x3B3355);       // the page's background
constexpr Rgba kTrail = hex(0xFFF7E8);     // the floor's cream
constexpr float kPictureUnits = 2.0f;      // world units across the picture of the player and the goal
constexpr float kTileCorner = 0.22f;       // corner radius of the rounded tile, share of its side
constexpr float kMaskableSafe = 0.8f;      // share of a maskable icon's side that every mask keeps
constexpr float kFaviconUnits = 0.64f;     // world units across the favicon: the player alone

// The player at the lower left, just launched at the goal at the upper
// right, with its trail behind it.
void drawPicture(Canvas& c) {
    c.setOrigin({0.36f, 0.36f});
    drawGoal(c, false);
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i), t = 0.6f + 0.11f * k;
        c.setOrigin({-t, -t});
        c.fill(circle({0, 0}, 0.06f - 0.012f * k), withAlpha(kTrail, 0.7f - 0.2f * k));
    }
    c.setOrigin({-0.3f, -0.3f});
    drawPlayer(c);
    c.setOrigin({0, 0});
}

std::vector<std::uint8_t> icon(int px, bool fullBleed) {
    // A full-bleed icon may be cut to any shape inside its safe zone, so the
    // picture is shrunk into it.
    const float units = fullBleed ? kPictureUnits / kMaskableSafe : kPictureUnits;
    Canvas c(px, px, static_cast<float>(px) / units);
    const float h = units / 2;
    const Shape tile = roundRect({0, 0}, h, h, fullBleed ? 0.0f : kTileCorner * units);
    c.fill(tile, vertical(shade(kInk, 0.85f), -h, shade(kInk, 1.25f), h));
    drawPicture(c);
    return c.rgba8();
}

std::vector<std::uint8_t> favicon(int px) {
    Canvas c(px, px, static_cast<float>(px) / kFaviconUnits);
    drawPlayer(c);
    return c.rgba8();
}

void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An .ico file of PNG images (every browser reads those), sizes below 256.
std::string ico(const std::vector<std::pair<int, std::string>>& pngs) {
    std::string out;
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(pngs.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
    for (const auto& [size, png] : pngs) {
        out.push_back(static_cast<char>(size));
        out.push_back(static_cast<char>(size));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(png.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const auto& p : pngs) out += p.second;
    return out;
}

}  // namespace

std::string writeIcons(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir + ": " + ec.message();
    struct Png {
        const char* file;
        int px;
        bool fullBleed;
    };
    for (const Png& p : {Png{"icon-192.png", 192, false}, Png{"icon-512.png", 512, false},
                         Png{"icon-maskable-512.png", 512, true}, Png{"apple-touch-icon.png", 180, true}}) {
        const std::vector<std::uint8_t> rgba = icon(p.px, p.fullBleed);
        if (std::string error = game::writePng(fs::path(dir) / p.file, p.px, p.px, rgba.data()); !error.empty())
            return error;
    }
    const fs::path file = fs::path(dir) / "favicon.ico";
    std::vector<std::pair<int, std::string>> sizes;
    for (int px : {16, 32, 48}) {
        const std::vector<std::uint8_t> rgba = favicon(px);
        sizes.emplace_back(px, std::string());
        if (std::string error = game::encodePng(px, px, rgba.data(), sizes.back().second); !error.empty())
            return "cannot write " + file.string() + ": " + error;
    }
    return game::writeFile(file, ico(sizes));
}

}  // namespace assetgen
