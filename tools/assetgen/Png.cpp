/*
 * Encodes 8-bit RGBA pixels as a PNG in memory and writes it to a file. encodePng filters the
 * rows, packs them with zlib and wraps each part with chunk. An empty vector signals failure,
 * which writePng reports as false before it opens the file.
 */
#include "Png.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>

namespace assetgen {

namespace {

// Most significant byte first, the order PNG uses for its integers.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

// Predicts from left (a), up (b) and upper left (c) by taking the one nearest to a + b - c. For
// 10, 20, 12 that sum is 18, so b wins. Ties must go to a, then b, because the decoder repeats the
// same choice.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Each row gets the filter with the smallest sum of absolute residuals, the
// usual heuristic that keeps flat art small.
std::vector<std::uint8_t> filtered(int w, int h, const std::vector<std::uint8_t>& rgba) {
    const std::size_t stride = 4u * w;
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * h);
    std::vector<std::uint8_t> best(stride), cand(stride);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &rgba[y * stride];
        const std::uint8_t* up = y > 0 ? &rgba[(y - 1) * stride] : nullptr;
        long bestScore = -1;
        std::uint8_t bestType = 0;
        for (std::uint8_t type = 0; type < 5; ++type) {
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Neighbours are unfiltered bytes of the same channel, four back being the pixel
                // to the left. Those outside the image count as 0.
                const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = (up && i >= 4) ? up[i - 4] : 0;
                int pred = 0;
                switch (type) {
                    case 1:
                        pred = a;
                        break;
                    case 2:
                        pred = b;
                        break;
                    case 3:
                        pred = (a + b) / 2;
                        break;
                    case 4:
                        pred = paeth(a, b, c);
                        break;
                    default:
                        break;
                }
                // Wraps modulo 256, which the decoder undoes: 2 - 5 is stored as 253 and scored as
                // 3.
                cand[i] = static_cast<std::uint8_t>(row[i] - pred);
                score += cand[i] < 128 ? cand[i] : 256 - cand[i];
            }
            // The negative start makes type 0 the first candidate taken; on a tie the lower type
            // stays.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                // Swapping avoids a copy. The old best left in cand is fully overwritten by the
                // next type.
                best.swap(cand);
            }
        }
        out.push_back(bestType);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

}  // namespace

// rgba must hold w * h * 4 bytes, top row first, with at least one pixel.
std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(w));
    put32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", ihdr);

    const std::vector<std::uint8_t> raw = filtered(w, h, rgba);
    // An upper bound for the buffer; compress2 replaces it with the length used, hence the resize.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    z.resize(size);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    const std::vector<std::uint8_t> png = encodePng(w, h, rgba);
    if (png.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A file that could not be opened leaves the stream failed, so that case returns false too.
    return static_cast<bool>(f);
}

}  // namespace assetgen
