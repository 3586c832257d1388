#include "platform/render/sdl/Blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <SDL_render.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PULLSHOT_AVX2 1
#include <immintrin.h>
#endif

namespace engine::sdl::blending {

namespace {
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::uint16_t Words8 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint16_t Words16 __attribute__((vector_size(32)));

Uint32* rowOf(SDL_Surface* picture, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
}
const Uint32* rowOf(const SDL_Surface* image, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
}

// One pixel of an image over one of the picture, both 0xAARRGGBB; tint in
// the pixels' byte order (blue, green, red, alpha).
inline std::uint32_t div255(std::uint32_t x) { return (x + 128u + ((x + 128u) >> 8)) >> 8; }
__attribute__((always_inline)) inline Uint32 blendPixel(Uint32 s, Uint32 d, const std::uint16_t tint[4], bool tinted) {
    std::uint32_t b = s & 0xffu, g = (s >> 8) & 0xffu, r = (s >> 16) & 0xffu, a = s >> 24;
    if (tinted) b = div255(b * tint[0]), g = div255(g * tint[1]), r = div255(r * tint[2]), a = div255(a * tint[3]);
    const std::uint32_t ia = 255u - a;
    return div255(b * a + (d & 0xffu) * ia) | div255(g * a + ((d >> 8) & 0xffu) * ia) << 8 |
           div255(r * a + ((d >> 16) & 0xffu) * ia) << 16 | div255(255u * a + (d >> 24) * ia) << 24;
}

// Two pixels (`two`, the first in its low half) over the two at `dst`: the
// same sums as blendPixel, eight lanes at once. `alphaLanes` is 255 in each
// pixel's alpha lane, so the alpha comes out as src + dst x (1 - src).
__attribute__((always_inline)) inline void blendTwo(std::uint64_t two, Uint32* dst, bool tinted, const Words8& tint2,
                                                    const Words8& alphaLanes) {
    Bytes8 sb, db;
    std::memcpy(&sb, &two, 8);
    std::memcpy(&db, dst, 8);
    Words8 s = __builtin_convertvector(sb, Words8);
    if (tinted) {
        s = s * tint2 + 128;
        s = (s + (s >> 8)) >> 8;
    }
#if defined(__clang__)
    const Words8 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
#else
    const Words8 alphaOf{3, 3, 3, 3, 7, 7, 7, 7};  // each lane's pixel's alpha
    const Words8 a = __builtin_shuffle(s, alphaOf);
#endif
    const Words8 v0 = s * (a | alphaLanes) + __builtin_convertvector(db, Words8) * (255 - a) + 128;
    const Words8 v = (v0 + (v0 >> 8)) >> 8;
    const Bytes8 out = __builtin_convertvector(v, Bytes8);
    std::memcpy(dst, &out, 8);
}

// The tint (0xRRGGBBAA) in the pixels' byte order, one pixel's lanes and
// two's and four's.
struct Tint {
    bool tinted;
    std::uint16_t one[4];
    Words8 two, alphaLanes2{};
    Words16 four, alphaLanes4{};
    explicit Tint(Uint32 tint)
        : tinted(tint != 0xffffffffu),
          one{static_cast<std::uint16_t>((tint >> 8) & 0xffu), static_cast<std::uint16_t>((tint >> 16) & 0xffu),
              static_cast<std::uint16_t>(tint >> 24), static_cast<std::uint16_t>(tint & 0xffu)} {
        for (int k = 0; k < 8; ++k) two[k] = one[k % 4];
        for (int k = 0; k < 16; ++k) four[k] = one[k % 4];
        alphaLanes2[3] = alphaLanes2[7] = 255;
        alphaLanes4[3] = alphaLanes4[7] = alphaLanes4[11] = alphaLanes4[15] = 255;
    }
};

// A row of w image pixels over w of the picture: four at a time, then two,
// then one, the same sums.
__attribute__((always_inline)) inline void blendRow(const Uint32* src, Uint32* dst, int w, const Tint& t) {
    const bool tinted = t.tinted;
#if !defined(__clang__)
    const Words16 alphaOf4{3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
#endif
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        std::uint64_t four[2];
        std::memcpy(four, src + x, 16);
        const std::uint64_t a01 = four[0] & 0xff000000ff000000ull, a23 = four[1] & 0xff000000ff000000ull;
        if ((a01 | a23) == 0) continue;  // all clear: the picture stays
        if (a01 == 0xff000000ff000000ull && a23 == 0xff000000ff000000ull && !tinted) {
            std::memcpy(dst + x, four, 16);  // all solid: the image's
            continue;
        }
        Bytes16 sb, db;
        std::memcpy(&sb, four, 16);
        std::memcpy(&db, dst + x, 16);
        Words16 s = __builtin_convertvector(sb, Words16);
        if (tinted) {
            s = s * t.four + 128;
            s = (s + (s >> 8)) >> 8;
        }
#if defined(__clang__)
        const Words16 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
#else
        const Words16 a = __builtin_shuffle(s, alphaOf4);
#endif
        const Words16 v0 = s * (a | t.alphaLanes4) + __builtin_convertvector(db, Words16) * (255 - a) + 128;
        const Words16 v = (v0 + (v0 >> 8)) >> 8;
        const Bytes16 out = __builtin_convertvector(v, Bytes16);
        std::memcpy(dst + x, &out, 16);
    }
    for (; x + 2 <= w; x += 2) {
        std::uint64_t two;
        std::memcpy(&two, src + x, 8);
        const std::uint64_t alphas = two & 0xff000000ff000000ull;
        if (alphas == 0) continue;  // both clear: the picture stays
        if (alphas == 0xff000000ff000000ull && !tinted) {
            std::memcpy(dst + x, &two, 8);  // both solid: the image's
            continue;
        }
        blendTwo(two, dst + x, tinted, t.two, t.alphaLanes2);
    }
    for (; x < w; ++x) dst[x] = blendPixel(src[x], dst[x], t.one, tinted);
}

// Nearest to each pixel's centre: the source pixel under pixel i of n, of m.
inline int nearest(int i, int m, int n) {
    return static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * m / (2 * n));
}
}  // namespace

#if PULLSHOT_AVX2
namespace {
// Eight pixels at a time on AVX2, the same sums: each 32-byte group split
// into its pixels' low and high halves (16-bit lanes), and x / 255 rounded
// taken as ((x + 128) * 257) >> 16, which is (y + (y >> 8)) >> 8 for
// y = x + 128 < 65536.
#define PULLSHOT_AVX2_FN __attribute__((target("avx2")))

PULLSHOT_AVX2_FN inline __m256i div255Plus(__m256i yPlus128) {
    return _mm256_mulhi_epu16(yPlus128, _mm256_set1_epi16(257));
}

PULLSHOT_AVX2_FN void fillRowsWide(SDL_Surface* picture, const SDL_Rect& area, Uint32 s, Uint32 a,
                                   const SDL_Surface* under) {
    const Uint32 ia = 255u - a;
    // Each pixel's channels times a, plus 128, in a pixel's four lanes.
    const auto lane = [&](int k) { return static_cast<short>(((s >> (8 * k)) & 0xffu) * a + 128u); };
    const __m256i s4 = _mm256_setr_epi16(lane(0), lane(1), lane(2), lane(3), lane(0), lane(1), lane(2), lane(3),
                                         lane(0), lane(1), lane(2), lane(3), lane(0), lane(1), lane(2), lane(3));
    const __m256i ia4 = _mm256_set1_epi16(static_cast<short>(ia));
    const __m256i zero = _mm256_setzero_si256();
    const int w = area.w & ~7;
    for (int y = area.y; y < area.y + area.h; ++y) {
        Uint32* row = rowOf(picture, y) + area.x;
        const Uint32* src = rowOf(under, y) + area.x;
        for (int x = 0; x < w; x += 8) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            const __m256i lo = div255Plus(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia4), s4));
            const __m256i hi = div255Plus(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia4), s4));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_packus_epi16(lo, hi));
        }
    }
}

// Tint lanes (blue, green, red, alpha of a pixel, twice a 128-bit half)
// and the alpha lanes' 255.
struct WideTint {
    __m256i tint, alphaLanes;
};
PULLSHOT_AVX2_FN inline WideTint wideTint(const std::uint16_t one[4]) {
    const auto t = [&](int k) { return static_cast<short>(one[k]); };
    return {_mm256_setr_epi16(t(0), t(1), t(2), t(3), t(0), t(1), t(2), t(3), t(0), t(1), t(2), t(3), t(0), t(1), t(2),
                              t(3)),
            _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255)};
}

// Four pixels' lanes of the image (s) over the picture's (d).
PULLSHOT_AVX2_FN inline __m256i blendLanes(__m256i s, __m256i d, bool tinted, const WideTint& t) {
    if (tinted) s = div255Plus(_mm256_add_epi16(_mm256_mullo_epi16(s, t.tint), _mm256_set1_epi16(128)));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);  // each pixel's alpha
    const __m256i v =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, _mm256_or_si256(a, t.alphaLanes)),
                                          _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))),
                         _mm256_set1_epi16(128));
    return div255Plus(v);
}

// Eight pixels of src over eight of dst.
PULLSHOT_AVX2_FN inline void blendEight(__m256i s, Uint32* dst, bool tinted, const WideTint& t) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i alphas = _mm256_and_si256(s, alphaMask);
    if (_mm256_testz_si256(alphas, alphas)) return;  // all clear: the picture stays
    if (!tinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);  // all solid: the image's
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i lo = blendLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tinted, t);
    const __m256i hi = blendLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tinted, t);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
}

// blendRow's pixels, eight at a time, the rest as blendRow takes them.
// shown: the row's groups (findShown), src being its pixel fromX; or null.
PULLSHOT_AVX2_FN void blendRowWide(const Uint32* src, Uint32* dst, int w, const Tint& t, const WideTint& wt,
                                   const std::uint8_t* shown = nullptr, int fromX = 0) {
    const bool tinted = t.tinted;
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        // The eight lie in one or two of the image's groups: all clear there,
        // the picture stays.
        if (shown && !(shown[(fromX + x) >> 3] | shown[(fromX + x + 7) >> 3])) continue;
        blendEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), dst + x, tinted, wt);
    }
    blendRow(src + x, dst + x, w - x, t);
}

PULLSHOT_AVX2_FN void findShownWide(const SDL_Surface* image, Shown& out) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    for (int y = 0; y < image->h; ++y) {
        const Uint32* row = rowOf(image, y);
        std::uint8_t* g = out.groups.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.perRow);
        int x = 0;
        for (; x + 8 <= image->w; x += 8) {
            const __m256i a =
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x)), alphaMask);
            g[x >> 3] = !_mm256_testz_si256(a, a);
        }
        for (; x < image->w; ++x) g[x >> 3] |= (row[x] >> 24) != 0;
    }
}

// Eight pixels of a scaled row: source[columns[0..7]]; eight side by side
// in the source (a scale near 1 has long runs of them) are one load.
PULLSHOT_AVX2_FN inline __m256i gatherEight(const Uint32* source, const int* c) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
    const __m256i run = _mm256_add_epi32(_mm256_set1_epi32(c[0]), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(at, run)) == -1)
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + c[0]));
    // One by one: the gather instruction is slower here.
    return _mm256_setr_epi32(static_cast<int>(source[c[0]]), static_cast<int>(source[c[1]]),
                             static_cast<int>(source[c[2]]), static_cast<int>(source[c[3]]),
                             static_cast<int>(source[c[4]]), static_cast<int>(source[c[5]]),
                             static_cast<int>(source[c[6]]), static_cast<int>(source[c[7]]));
}

PULLSHOT_AVX2_FN void scaleWide(const SDL_Surface* image, SDL_Surface* out, const int* columns) {
    const int w = out->w, h = out->h;
    for (int y = 0; y < h; ++y) {
        const Uint32* src = rowOf(image, nearest(y, image->h, h));
        Uint32* dst = rowOf(out, y);
        int x = 0;
        for (; x + 8 <= w; x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), gatherEight(src, columns + x));
        for (; x < w; ++x) dst[x] = src[columns[x]];
    }
}

// A row of the image scaled: pixel x of it is source[columns[x]].
PULLSHOT_AVX2_FN void scaledRowWide(const Uint32* source, const int* columns, Uint32* dst, int w, bool copy,
                                    const Tint& t, const WideTint& wt) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = gatherEight(source, columns + x);
        if (copy)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
        else
            blendEight(s, dst + x, t.tinted, wt);
    }
    Uint32 rest[8];
    for (int k = 0; x + k < w; ++k) rest[k] = source[columns[x + k]];
    if (copy)
        std::memcpy(dst + x, rest, static_cast<std::size_t>(w - x) * 4);
    else
        blendRow(rest, dst + x, w - x, t);
}

// What turned() samples, for eight pixels of a row at once: the same float
// sums lane by lane, clear outside the box.
struct TurnedRow {
    __m256 c, sn, w, h, kx, ky;
    __m256i lastX, lastY, stride;
    bool mirrorX, mirrorY;
    const Uint32* pixels;
};
PULLSHOT_AVX2_FN inline __m256i sampleEight(const TurnedRow& r, __m256 u0, __m256 v0, int x, int hi) {
    const __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 fx = _mm256_cvtepi32_ps(xs);
    const __m256 u = _mm256_add_ps(_mm256_mul_ps(fx, r.c), u0), v = _mm256_sub_ps(v0, _mm256_mul_ps(fx, r.sn));
    const __m256 zero = _mm256_setzero_ps();
    __m256 in = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(u, zero, _CMP_GE_OQ), _mm256_cmp_ps(v, zero, _CMP_GE_OQ)),
                              _mm256_and_ps(_mm256_cmp_ps(u, r.w, _CMP_LT_OQ), _mm256_cmp_ps(v, r.h, _CMP_LT_OQ)));
    in = _mm256_and_ps(in, _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(hi), xs)));
    if (_mm256_testz_ps(in, in)) return _mm256_setzero_si256();
    __m256i sx = _mm256_min_epi32(r.lastX, _mm256_cvttps_epi32(_mm256_mul_ps(u, r.kx)));
    __m256i sy = _mm256_min_epi32(r.lastY, _mm256_cvttps_epi32(_mm256_mul_ps(v, r.ky)));
    if (r.mirrorX) sx = _mm256_sub_epi32(r.lastX, sx);
    if (r.mirrorY) sy = _mm256_sub_epi32(r.lastY, sy);
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(sy, r.stride), sx);
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(r.pixels), at,
                                       _mm256_castps_si256(in), 4);
}

PULLSHOT_AVX2_FN TurnedRow turnedRow(float c, float sn, float w, float h, float kx, float ky, const SDL_Surface* image,
                                     bool mirrorX, bool mirrorY) {
    return {_mm256_set1_ps(c),
            _mm256_set1_ps(sn),
            _mm256_set1_ps(w),
            _mm256_set1_ps(h),
            _mm256_set1_ps(kx),
            _mm256_set1_ps(ky),
            _mm256_set1_epi32(image->w - 1),
            _mm256_set1_epi32(image->h - 1),
            _mm256_set1_epi32(image->pitch / 4),
            mirrorX,
            mirrorY,
            static_cast<const Uint32*>(image->pixels)};
}

// Pixels lo to hi of a row, eight at a time, the last group's lanes past
// hi left as they are.
PULLSHOT_AVX2_FN __attribute__((always_inline)) inline void turnedRowWide(const TurnedRow& r, float u0, float v0,
                                                                           Uint32* d, int lo, int hi, const Tint& t,
                                                                           const WideTint& wt) {
    const __m256 u = _mm256_set1_ps(u0), v = _mm256_set1_ps(v0);
    int x = lo;
    for (; x + 8 <= hi; x += 8) blendEight(sampleEight(r, u, v, x, hi), d + x, t.tinted, wt);
    if (x < hi) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(hi - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i s = sampleEight(r, u, v, x, hi);
        const __m256i alphas = _mm256_and_si256(s, _mm256_set1_epi32(static_cast<int>(0xff000000u)));
        if (_mm256_testz_si256(alphas, alphas)) return;
        const __m256i zero = _mm256_setzero_si256();
        const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + x), lanes);
        const __m256i lo8 = blendLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(dv, zero), t.tinted, wt);
        const __m256i hi8 = blendLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(dv, zero), t.tinted, wt);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), lanes, _mm256_packus_epi16(lo8, hi8));
    }
}

// Every row of turned()'s area, u0 and v0 as turned() finds them.
PULLSHOT_AVX2_FN void turnedWide(SDL_Surface* picture, SDL_Point origin, const SDL_Rect& area, const TurnedRow& r,
                                 const Tint& t, float w, float h, float c, float sn, float cx, float cy) {
    const WideTint wt = wideTint(t.one);
    for (int y = area.y; y < area.y + area.h; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float u0 = dy * sn + 0.5f * w + (0.5f - cx) * c, v0 = dy * c + 0.5f * h - (0.5f - cx) * sn;
        turnedRowWide(r, u0, v0, rowOf(picture, y + origin.y) + origin.x, area.x, area.x + area.w, t, wt);
    }
}
}  // namespace

bool wideAvailable() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool wideAvailable() { return false; }
#endif

namespace {
bool& wideOn() {
    static bool on = wideAvailable();
    return on;
}
}  // namespace

void useWide(bool on) { wideOn() = on && wideAvailable(); }
bool usingWide() { return wideOn(); }

// The loops take the wider vector unit where the processor has one (the
// same integer sums either way). Not under ThreadSanitizer: the clones are
// picked by a resolver that runs before its runtime is up, and crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PULLSHOT_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define PULLSHOT_WIDE_LOOP
#endif

void findShown(const SDL_Surface* image, Shown& out) {
    out.perRow = (image->w + 7) / 8;
    out.groups.assign(static_cast<std::size_t>(out.perRow) * static_cast<std::size_t>(image->h), 0);
#if PULLSHOT_AVX2
    // Either loop finds the same; any thread may ask.
    if (wideAvailable()) {
        findShownWide(image, out);
        return;
    }
#endif
    for (int y = 0; y < image->h; ++y) {
        const Uint32* row = rowOf(image, y);
        for (int x = 0; x < image->w; ++x)
            out.groups[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.perRow) +
                       static_cast<std::size_t>(x >> 3)] |= (row[x] >> 24) != 0;
    }
}

PULLSHOT_WIDE_LOOP
void fill(SDL_Surface* picture, const SDL_Rect& area, Uint32 s, Uint8 alpha, const SDL_Surface* under) {
    if (!under) under = picture;
    int done = 0;  // pixels of each row blended already
#if PULLSHOT_AVX2
    if (wideOn()) {
        fillRowsWide(picture, area, s, alpha, under);
        done = area.w & ~7;
    }
#endif
    // Each channel d becomes (c * a + d * (255 - a)) / 255, rounded; two
    // channels at a time in the halves of a 32-bit word.
    const Uint32 a = alpha, ia = 255u - alpha;
    const Uint32 srb = (s & 0x00ff00ffu) * a + 0x00800080u, sag = ((s >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    // Four pixels at a time as sixteen 16-bit lanes, then two as eight,
    // the same sums.
    Words8 s2, ia2;
    Words16 s4, ia4;
    for (int k = 0; k < 16; ++k) {
        const Uint32 ch = (s >> (8 * (k % 4))) & 0xffu;
        s4[k] = static_cast<std::uint16_t>(ch * a + 128u);
        ia4[k] = static_cast<std::uint16_t>(ia);
        if (k < 8) s2[k] = s4[k], ia2[k] = ia4[k];
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        Uint32* row = rowOf(picture, y) + area.x;
        const Uint32* src = rowOf(under, y) + area.x;
        int x = done;
        for (; x + 4 <= area.w; x += 4) {
            Bytes16 d;
            std::memcpy(&d, src + x, sizeof d);
            Words16 v = __builtin_convertvector(d, Words16) * ia4 + s4;
            v = (v + (v >> 8)) >> 8;
            const Bytes16 out = __builtin_convertvector(v, Bytes16);
            std::memcpy(row + x, &out, sizeof out);
        }
        for (; x + 2 <= area.w; x += 2) {
            Bytes8 d;
            std::memcpy(&d, src + x, sizeof d);
            Words8 v = __builtin_convertvector(d, Words8) * ia2 + s2;
            v = (v + (v >> 8)) >> 8;
            const Bytes8 out = __builtin_convertvector(v, Bytes8);
            std::memcpy(row + x, &out, sizeof out);
        }
        for (; x < area.w; ++x) {
            const Uint32 d = src[x];
            Uint32 rb = (d & 0x00ff00ffu) * ia + srb;
            rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            Uint32 ag = ((d >> 8) & 0x00ff00ffu) * ia + sag;
            ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            row[x] = rb | ag;
        }
    }
}

PULLSHOT_WIDE_LOOP
void image(SDL_Surface* picture, const SDL_Rect& area, const SDL_Surface* image, SDL_Point from, Uint32 tint,
           SDL_BlendMode mode, const Shown* shown) {
    const Tint t(tint);
#if PULLSHOT_AVX2
    if (wideOn() && mode != SDL_BLENDMODE_NONE) {
        const WideTint wt = wideTint(t.one);
        const bool useShown =
            shown && shown->perRow == (image->w + 7) / 8 &&
            shown->groups.size() == static_cast<std::size_t>(shown->perRow) * static_cast<std::size_t>(image->h);
        for (int y = 0; y < area.h; ++y)
            blendRowWide(rowOf(image, from.y + y) + from.x, rowOf(picture, area.y + y) + area.x, area.w, t, wt,
                         useShown ? shown->groups.data() +
                                        static_cast<std::size_t>(from.y + y) * static_cast<std::size_t>(shown->perRow)
                                  : nullptr,
                         from.x);
        return;
    }
#endif
    for (int y = 0; y < area.h; ++y) {
        const Uint32* src = rowOf(image, from.y + y) + from.x;
        Uint32* dst = rowOf(picture, area.y + y) + area.x;
        if (mode == SDL_BLENDMODE_NONE)
            std::memcpy(dst, src, static_cast<std::size_t>(area.w) * 4);
        else
            blendRow(src, dst, area.w, t);
    }
}

PULLSHOT_WIDE_LOOP
void scaledImage(SDL_Surface* picture, const SDL_Rect& area, const SDL_Surface* image, SDL_Point size, SDL_Point from,
                 Uint32 tint, SDL_BlendMode mode, Scratch& scratch) {
    const Tint t(tint);
    // Each row of the image's pixels under this one gathered first.
    scratch.columns.resize(static_cast<std::size_t>(area.w));
    for (int x = 0; x < area.w; ++x)
        scratch.columns[static_cast<std::size_t>(x)] = nearest(from.x + x, image->w, size.x);
    scratch.row.resize(static_cast<std::size_t>(area.w));
#if PULLSHOT_AVX2
    if (wideOn()) {
        const WideTint wt = wideTint(t.one);
        for (int y = 0; y < area.h; ++y)
            scaledRowWide(rowOf(image, nearest(from.y + y, image->h, size.y)), scratch.columns.data(),
                          rowOf(picture, area.y + y) + area.x, area.w, mode == SDL_BLENDMODE_NONE, t, wt);
        return;
    }
#endif
    for (int y = 0; y < area.h; ++y) {
        const Uint32* source = rowOf(image, nearest(from.y + y, image->h, size.y));
        for (int x = 0; x < area.w; ++x)
            scratch.row[static_cast<std::size_t>(x)] = source[scratch.columns[static_cast<std::size_t>(x)]];
        Uint32* dst = rowOf(picture, area.y + y) + area.x;
        if (mode == SDL_BLENDMODE_NONE)
            std::memcpy(dst, scratch.row.data(), static_cast<std::size_t>(area.w) * 4);
        else
            blendRow(scratch.row.data(), dst, area.w, t);
    }
}

PULLSHOT_WIDE_LOOP
void scale(const SDL_Surface* image, SDL_Surface* out, Scratch& scratch) {
    const int w = out->w, h = out->h;
    if (w == image->w) {
        // Only the height changes (a sprite drawn a pixel taller than it was
        // made, say): each row is a row of the image as it is.
        for (int y = 0; y < h; ++y)
            std::memcpy(rowOf(out, y), rowOf(image, nearest(y, image->h, h)), static_cast<std::size_t>(w) * 4);
        return;
    }
    scratch.columns.resize(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) scratch.columns[static_cast<std::size_t>(x)] = nearest(x, image->w, w);
#if PULLSHOT_AVX2
    if (wideOn()) {
        scaleWide(image, out, scratch.columns.data());
        return;
    }
#endif
    for (int y = 0; y < h; ++y) {
        const Uint32* src = rowOf(image, nearest(y, image->h, h));
        Uint32* dst = rowOf(out, y);
        for (int x = 0; x < w; ++x) dst[x] = src[scratch.columns[static_cast<std::size_t>(x)]];
    }
}

PULLSHOT_WIDE_LOOP
void turned(SDL_Surface* picture, SDL_Point origin, const SDL_Rect& area, const SDL_Surface* image,
            const SDL_Rect& rect, double angle, int flip, Uint32 tint) {
    const int tw = image->w, th = image->h;
    const float w = static_cast<float>(rect.w), h = static_cast<float>(rect.h);
    const bool mirrorX = (flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (flip & SDL_FLIP_VERTICAL) != 0;
    const Tint t(tint);
    // Each pixel's centre turned back about the box's centre (the angle is
    // clockwise on the screen) into the box, then scaled to the image's
    // pixels: a function of the pixel alone, whatever the clip.
    const float a = static_cast<float>(angle * std::numbers::pi / 180.0), c = std::cos(a), sn = std::sin(a);
    const float cx = static_cast<float>(rect.x) + 0.5f * w, cy = static_cast<float>(rect.y) + 0.5f * h;
    const float kx = static_cast<float>(tw) / w, ky = static_cast<float>(th) / h;
    // The image's pixel under view pixel x of a row, 0 (clear) outside it.
    auto sample = [&](float u0, float v0, int x) -> Uint32 {
        const float fx = static_cast<float>(x);
        const float u = fx * c + u0, v = v0 - fx * sn;
        if (!(u >= 0.0f && v >= 0.0f && u < w && v < h)) return 0;
        int sx = std::min(tw - 1, static_cast<int>(u * kx)), sy = std::min(th - 1, static_cast<int>(v * ky));
        if (mirrorX) sx = tw - 1 - sx;
        if (mirrorY) sy = th - 1 - sy;
        return rowOf(image, sy)[sx];
    };
    // Where u and v may lie inside the box along a row: u = x c + u0 and
    // v = v0 - x sn are linear in x. The span is widened by a pixel each way
    // and every pixel in it still tested, so it only skips pixels the test
    // would reject.
    auto span = [&](float u0, float v0, int& lo, int& hi) {
        float a0 = static_cast<float>(area.x), a1 = static_cast<float>(area.x + area.w);
        auto within = [&](float k, float base, float limit) {  // base + x k in [0, limit)
            if (std::fabs(k) < 1e-6f) {
                if (!(base >= -1.0f && base <= limit + 1.0f)) a1 = a0 - 1.0f;
                return;
            }
            float x0 = (0.0f - base) / k, x1 = (limit - base) / k;
            if (x0 > x1) std::swap(x0, x1);
            a0 = std::max(a0, x0 - 1.0f), a1 = std::min(a1, x1 + 2.0f);
        };
        within(c, u0, w);
        within(-sn, v0, h);
        lo = static_cast<int>(std::floor(std::max(a0, static_cast<float>(area.x))));
        hi = static_cast<int>(std::ceil(std::min(a1, static_cast<float>(area.x + area.w))));
        lo = std::max(lo, area.x), hi = std::min(hi, area.x + area.w);
    };
#if PULLSHOT_AVX2
    if (wideOn()) {
        // The whole row of the box eight at a time: a group outside the
        // image costs less than finding where the image lies.
        turnedWide(picture, origin, area, turnedRow(c, sn, w, h, kx, ky, image, mirrorX, mirrorY), t, w, h, c, sn, cx,
                   cy);
        return;
    }
#endif
    for (int y = area.y; y < area.y + area.h; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float u0 = dy * sn + 0.5f * w + (0.5f - cx) * c, v0 = dy * c + 0.5f * h - (0.5f - cx) * sn;
        Uint32* d = rowOf(picture, y + origin.y) + origin.x;
        int lo = 0, hi = 0;
        span(u0, v0, lo, hi);
        int x = lo;
        // Two pixels at a time, the same sums as blendPixel; a clear pixel
        // blends to the picture's own.
        for (; x + 2 <= hi; x += 2) {
            const Uint32 p0 = sample(u0, v0, x), p1 = sample(u0, v0, x + 1);
            if (((p0 | p1) >> 24) == 0) continue;
            const std::uint64_t two = std::uint64_t{p0} | (std::uint64_t{p1} << 32);
            blendTwo(two, d + x, t.tinted, t.two, t.alphaLanes2);
        }
        for (; x < hi; ++x) {
            const Uint32 p = sample(u0, v0, x);
            if ((p >> 24) != 0) d[x] = blendPixel(p, d[x], t.one, t.tinted);
        }
    }
}

}  // namespace engine::sdl::blending
