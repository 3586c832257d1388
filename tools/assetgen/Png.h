#pragma once
// PNG writing with zlib: deterministic bytes (no time or text chunks).
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The PNG file's bytes (empty if compressing fails).
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
// rgba: 8-bit straight RGBA rows, top to bottom. Returns false on an I/O error.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace assetgen
