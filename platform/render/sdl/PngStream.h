#pragma once
// Reads a PNG a row at a time and shrinks it on the way in, so that a large
// image is never held whole: only its result and a few rows. Interlaced
// files, which cannot be read so, are left to SDL_image, as is everything
// in a build without libpng.
#include <filesystem>
#include <string>

#include <SDL_surface.h>

namespace engine::sdl {

// The image scaled by scale (0 < scale <= 1) in the given 32-bit format with
// alpha; null with the reason otherwise. *unsupported is set when the file
// is fine but cannot be streamed.
SDL_Surface* loadPngShrunk(const std::filesystem::path& file, float scale, Uint32 format, std::string* error,
                           bool* unsupported);

}  // namespace engine::sdl
