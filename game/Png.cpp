/*
 * Turns RGBA pixels into PNG bytes with libpng in memory, then puts the finished bytes on disk in
 * one pass. Functions report failure as text, and an empty string means success. Encoding comes
 * before the file is opened, so a picture that cannot be encoded leaves a file already at that
 * path as it was. libpng's errors arrive by longjmp, so encodePng sets its jump point before the
 * calls that write.
 */
#include "game/Png.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <system_error>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace game {

Image::Image(int w, int h, std::uint32_t fill) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {
    fillRect(0, 0, w, h, fill);
}

// Points outside the picture are dropped, which lets fillRect hang over an edge. The shifts fix
// the byte order on any machine: 0x11223344 is stored as 11, 22, 33, 44.
void Image::set(int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // The cast keeps the product in size_t. In a picture 10 wide, pixel (3, 2) starts at byte (2 *
    // 10 + 3) * 4 = 92.
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = static_cast<std::uint8_t>(c >> 24);
    p[1] = static_cast<std::uint8_t>(c >> 16);
    p[2] = static_cast<std::uint8_t>(c >> 8);
    p[3] = static_cast<std::uint8_t>(c);
}

void Image::fillRect(int x, int y, int w, int h, std::uint32_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

namespace {
// libpng reports through these; an error does not return but jumps back
// to writePng with the message kept.
void onError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}
void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
// A null flush function would make libpng use its own, which takes the io pointer for a FILE*.
void noFlush(png_structp) {}
}  // namespace

std::string encodePng(int width, int height, const std::uint8_t* rgba, std::string& bytes) {
    bytes.clear();
    if (width <= 0 || height <= 0) return "the image is empty";
    // libpng takes one pointer per row and only reads them when writing, hence the const_cast.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * width * 4);
    std::string why;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Reached when either struct could not be made; the destroy call accepts a pointer to a null
    // png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    // Returns 0 at first; an error in a later libpng call lands here again with 1. The
    // half-written bytes are then dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        bytes.clear();
        return why;
    }
    png_set_write_fn(png, &bytes, append, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The smallest files: the art ships in the web download. No time or
    // text chunks, so the same pixels always give the same bytes.
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return "";
}

std::string writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
    // Encoded in memory, then written whole by writeFile, which checks
    // every write and the close.
    std::string bytes;
    if (std::string why = encodePng(width, height, rgba, bytes); !why.empty())
        return "cannot write " + file.string() + ": " + why;
    return writeFile(file, bytes);
}

std::string writePng(const std::filesystem::path& file, const Image& img) {
    return writePng(file, img.width, img.height, img.rgba.data());
}

std::string writeFile(const std::filesystem::path& file, std::string_view bytes) {
    // The error code is an argument so that errno is read before building the string can change
    // it.
    const auto failed = [&](const char* what, int err) {
        return std::string("cannot ") + what + " " + file.string() + ": " + std::generic_category().message(err);
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("create", errno);
    std::string error;
    // A write may take fewer bytes than asked: if 60 of 100 go out, the next call offers the other
    // 40. Empty input skips the loop and leaves an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            error = failed("write", n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The file is closed after a failed write too, but the first error is the one kept.
    if (::close(fd) != 0 && error.empty()) error = failed("close", errno);
    if (!error.empty()) ::unlink(file.c_str());
    return error;
}

}  // namespace game
