/*
 * Decodes a PNG through libpng and passes each row to a RowShrinker, made over a surface of the
 * scaled size. The order is fixed: header, conversion to RGBA, then rows. Failures return null
 * with a message, but an interlaced file, like any file in a build without libpng, only sets
 * *unsupported and leaves *error alone.
 */
#include "platform/render/sdl/PngStream.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/render/sdl/Shrink.h"

#if PULLSHOT_HAVE_LIBPNG
#include <png.h>
#endif

namespace engine::sdl {

#if PULLSHOT_HAVE_LIBPNG

namespace {
// libpng reports a damaged file by a long jump back to the caller's
// setjmp. Each step below is a function of its own with its own jump
// target, and changes nothing with a destructor after setting it.
bool readHeader(png_structp png, png_infop info, FILE* f) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_read_info(png, info);
    return true;
}

// Whatever the file holds, rows arrive as 8-bit RGBA.
bool askForRgba(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Brings info up to date with the conversions above; without it the row size asked for later
    // would be the file's own, too small for RGBA when the file is RGB or palette.
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytep row, int rows, RowShrinker* shrink) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < rows; ++y) {
        png_read_row(png, row, nullptr);
        shrink->addRow(row);
    }
    // Reads on to the end of the file, so damage after the last row also fails the load.
    png_read_end(png, nullptr);
    return true;
}

// Quiet: a damaged file is reported once, by the caller.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

struct Reader {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() {
        // Also covers a setup that stopped half way, with png made but info still null.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};
}  // namespace

SDL_Surface* loadPngShrunk(const std::filesystem::path& path, float scale, Uint32 format, std::string* error,
                           bool* unsupported) {
    *unsupported = false;
    Reader r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) {
        *error = "cannot open " + path.string();
        return nullptr;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    // True as well when png could not be made, since info is then never set.
    if (!r.info) {
        *error = "out of memory reading " + path.string();
        return nullptr;
    }
    const std::string damaged = path.string() + " is not a readable PNG";
    if (!readHeader(r.png, r.info, r.file)) return *error = damaged, nullptr;
    if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE) {
        *unsupported = true;
        return nullptr;
    }
    if (!askForRgba(r.png, r.info)) return *error = damaged, nullptr;
    const int sw = static_cast<int>(png_get_image_width(r.png, r.info));
    const int sh = static_cast<int>(png_get_image_height(r.png, r.info));
    // At least 1 and at most the source size: 3 pixels at 0.1 round to 0 and become 1.
    const int w = std::clamp(static_cast<int>(std::lround(static_cast<float>(sw) * scale)), 1, sw);
    const int h = std::clamp(static_cast<int>(std::lround(static_cast<float>(sh) * scale)), 1, sh);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!out) {
        *error = std::string("out of memory: ") + SDL_GetError();
        return nullptr;
    }
    // Held here and not in readRows(), where a long jump would skip its destructor.
    std::vector<png_byte> row(png_get_rowbytes(r.png, r.info));
    RowShrinker shrink(sw, sh, out);
    if (!readRows(r.png, row.data(), sh, &shrink)) {
        // Reader does not own the surface, so this path must free it.
        SDL_FreeSurface(out);
        *error = damaged;
        return nullptr;
    }
    return out;
}

#else

SDL_Surface* loadPngShrunk(const std::filesystem::path&, float, Uint32, std::string*, bool* unsupported) {
    *unsupported = true;
    return nullptr;
}

#endif

}  // namespace engine::sdl
