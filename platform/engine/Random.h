#pragma once
// A small, seedable generator (PCG32) whose output is the same on every
// platform and standard library, so seeded runs repeat bit for bit.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }
    void reseed(std::uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }
    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
    }
    // Uniform in [min, max], both ends included.
    float range(float min, float max) {
        const float u = static_cast<float>(next() >> 8) / 16777215.0f;  // 24 bits, [0, 1]
        return min + (max - min) * u;
    }

private:
    std::uint64_t state_ = 0;
};

}  // namespace engine
