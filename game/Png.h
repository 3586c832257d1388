#pragma once
// Writes 8-bit RGBA images as PNG files, with libpng: the checker's
// pictures and the asset generator's sprites.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

    Image(int w, int h, std::uint32_t fill = 0xffffffffu);
    // Colours are 0xRRGGBBAA.
    void set(int x, int y, std::uint32_t colour);
    void fillRect(int x, int y, int w, int h, std::uint32_t colour);
};

// The PNG file's bytes in `out`. Returns "" or why encoding failed. rgba:
// width * height * 4 bytes of straight RGBA, rows top to bottom.
std::string encodePng(int width, int height, const std::uint8_t* rgba, std::string& out);

// Returns "" or why the file could not be written. rgba: width * height * 4
// bytes of straight RGBA, rows top to bottom.
std::string writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba);
std::string writePng(const std::filesystem::path& file, const Image& image);

// Writes the bytes as the whole file, checking every write and the close
// (a full disk shows at either). On failure the partial file is removed
// and the reason returned, naming the file.
std::string writeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace game
