// Native build-time generator of the probe's assets: a short tone (WAV) and
// a disc (PNG), standing in for the game's generated sprites and sounds.
// Usage: probe_assetgen OUT_DIR
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a WAV and a PNG byte by byte in memory, without an image or audio library, and writes
// both to the folder named on the command line. The put helpers fix the byte order whatever the
// host's: WAV fields and deflate block lengths go low byte first, PNG fields and the zlib checksum
// high byte first.
void put32le(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16le(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32be(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Bytes tone() {
    constexpr int kRate = 22050;
    constexpr int kSamples = kRate / 4;  // a quarter of a second
    constexpr double kPi = 3.14159265358979323846;
    Bytes b{'R', 'I', 'F', 'F'};
    // The size counts what follows this field: 5512 samples give 36 + 11024 = 11060.
    put32le(b, 36 + kSamples * 2);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
    put32le(b, 16);
    put16le(b, 1);  // PCM
    put16le(b, 1);  // mono
    put32le(b, kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must agree with
    // 16-bit mono.
    put32le(b, kRate * 2);
    put16le(b, 2);
    put16le(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
    put32le(b, kSamples * 2);
    for (int i = 0; i < kSamples; ++i) {
        const double fade = 1.0 - static_cast<double>(i) / kSamples;
        const double v = std::sin(2 * kPi * 660.0 * i / kRate) * fade * 12000.0;
        // Going through int16_t keeps negative samples defined; a negative double cast straight to
        // an unsigned type is not.
        put16le(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return b;
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32be(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, hence the joined copy.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32be(png, crc32(body.data(), body.size()));
}

// An RGBA disc, stored without compression (deflate's stored blocks).
Bytes disc(int size) {
    Bytes raw;
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre: at size 64 the corner pixel is 31.5 off on both
            // axes, outside radius 32, so it is transparent.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const bool in = dx * dx + dy * dy <= r * r;
            raw.insert(raw.end(), {255, 200, 60, static_cast<std::uint8_t>(in ? 255 : 0)});
        }
    }
    Bytes z{0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        // A stored block's length field has 16 bits. Size 64 makes 64 * 257 = 16448 raw bytes,
        // which fit in one block.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        put16le(z, static_cast<std::uint16_t>(n));
        // The format wants the length's complement after it as a check.
        put16le(z, static_cast<std::uint16_t>(~n));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last) break;
    }
    // Adler-32 runs over the raw bytes, not the block headers; the modulus keeps each half within
    // 16 bits.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32be(z, (b << 16) | a);

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32be(ihdr, static_cast<std::uint32_t>(size));
    put32be(ihdr, static_cast<std::uint32_t>(size));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

bool write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: probe_assetgen OUT_DIR\n";
        // Wrong usage exits with 2, a failed write with 1.
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    if (!write(out / "tone.wav", tone()) || !write(out / "disc.png", disc(64))) {
        std::cerr << "probe_assetgen: cannot write to " << out << "\n";
        return 1;
    }
    return 0;
}
