/*
 * Builds shapes as closures over a distance function and paints them pixel by pixel. The
 * combinators wrap the closures of their arguments and derive a new box, so a composed shape is a
 * chain of calls run for each sampled pixel. Canvas::fill turns the box into a pixel range,
 * converts the distance at each pixel centre to coverage and passes it to blend, which composites
 * in premultiplied form. rgba8 divides the alpha out again. A box that is too small cuts the
 * painted shape, so a combinator that enlarges a region must enlarge its box too.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float len(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
// Smoothstep: the slope is zero at both ends, so a wide ramp starts and stops without a visible
// line. A quarter of the way in gives 0.0625 * 2.5 = 0.156.
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}
Box unionBox(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
Box growBox(Box b, float k) { return {b.x0 - k, b.y0 - k, b.x1 + k, b.y1 + k}; }

}  // namespace

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// At k = 1.25 each channel moves a quarter of the way to 1; k = 1 takes the second path with t = 0
// and changes nothing. Above 2 a channel can pass 1. Alpha is kept.
Rgba shade(Rgba c, float k) {
    if (k < 1) return {c.r * k, c.g * k, c.b * k, c.a};
    const float t = k - 1;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

Shape circle(V2 c, float r) {
    return {[c, r](V2 p) { return len(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(V2 c, float rx, float ry) {
    // Scaled circle distance: exact on the axes, close enough elsewhere for
    // the mild ellipses drawn here.
    const float m = std::min(rx, ry);
    return {[c, rx, ry, m](V2 p) {
                const V2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
                return (len(q) - 1) * m;
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape roundRect(V2 c, float hw, float hh, float r) {
    // A larger radius would make the inner rectangle's half sides, hw - r and hh - r, negative.
    r = std::min({r, hw, hh});
    return {[c, hw, hh, r](V2 p) {
                // Measured from the rectangle left after taking r off each side. With hw = hh = 1
                // and r = 0.25 the centre gives q = -0.75 twice, so the result is 0 - 0.75 - 0.25
                // = -1, its depth below the nearest side.
                const float qx = std::abs(p.x - c.x) - (hw - r), qy = std::abs(p.y - c.y) - (hh - r);
                const float outside = len({std::max(qx, 0.0f), std::max(qy, 0.0f)});
                return outside + std::min(std::max(qx, qy), 0.0f) - r;
            },
            {c.x - hw, c.y - hh, c.x + hw, c.y + hh}};
}

Shape capsule(V2 a, V2 b, float r) {
    return {[a, b, r](V2 p) {
                const V2 pa = p - a, ba = b - a;
                const float bb = dot(ba, ba);
                // The nearest point's position along the segment; clamping to the ends makes the
                // round caps. When a equals b, 0 stands in for 0 / 0 and the capsule becomes a
                // circle.
                const float h = bb > 0 ? clamp01(dot(pa, ba) / bb) : 0.0f;
                return len(pa - ba * h) - r;
            },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

// Needs at least one point. They may wind either way, because the sign comes from counting
// crossings, not from orientation.
Shape polygon(std::vector<V2> pts) {
    Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (V2 p : pts) box = unionBox(box, {p.x, p.y, p.x, p.y});
    return {[pts](V2 p) {
                // Exact distance to the edges, sign by the crossing rule.
                float d = dot(p - pts[0], p - pts[0]);
                bool inside = false;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const V2 e = pts[j] - pts[i], w = p - pts[i];
                    const float h = clamp01(dot(w, e) / dot(e, e));
                    const V2 b = w - e * h;
                    d = std::min(d, dot(b, b));
                    // c1 and c2 agree only when the edge spans p's height: both true for a rising
                    // edge, both false for a falling one. c3 then keeps the crossings on p's +x
                    // side. With >= at one end and < at the other, a vertex level with p is not
                    // counted twice.
                    const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
                }
                // d is a squared distance throughout the loop, so one root at the end is enough.
                return inside ? -std::sqrt(d) : std::sqrt(d);
            },
            box};
}

Shape star(V2 c, float ro, float ri, int n, float rot) {
    std::vector<V2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Points sit 180 / n degrees apart and alternate between the radii, starting with an outer
        // one at rot: for n = 5, every 36 degrees.
        const float a = (rot + 180.0f * i / n) * std::numbers::pi_v<float> / 180.0f;
        const float r = (i % 2 == 0) ? ro : ri;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}

// Spans 0.54 s to either side of c, from 0.42 s above it to 0.44 s below, where the grown
// triangle's tip ends.
Shape heart(V2 c, float s) {
    // Two round lobes over a rounded point.
    const float r = 0.3f * s;
    Shape lobes = unite(circle({c.x - 0.24f * s, c.y + 0.12f * s}, r), circle({c.x + 0.24f * s, c.y + 0.12f * s}, r));
    Shape point =
        grow(polygon({{c.x - 0.5f * s, c.y + 0.04f * s}, {c.x + 0.5f * s, c.y + 0.04f * s}, {c.x, c.y - 0.42f * s}}),
             0.02f * s);
    return unite(lobes, point);
}

// Where the two overlap, the minimum can understate the depth, so shrinking a union with grow may
// differ from uniting shrunk parts.
Shape unite(Shape a, Shape b) {
    const Box box = unionBox(a.box, b.box);
    return {[a = std::move(a.d), b = std::move(b.d)](V2 p) { return std::min(a(p), b(p)); }, box};
}

Shape intersect(Shape a, Shape b) {
    // Boxes that do not meet give an inverted one, which leaves fill few pixels or none to visit.
    const Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
                  std::min(a.box.y1, b.box.y1)};
    return {[a = std::move(a.d), b = std::move(b.d)](V2 p) { return std::max(a(p), b(p)); }, box};
}

Shape subtract(Shape a, Shape b) {
    const Box box = a.box;
    // Negating b swaps its inside and outside. Cutting adds nothing to a, so a's box still holds.
    return {[a = std::move(a.d), b = std::move(b.d)](V2 p) { return std::max(a(p), -b(p)); }, box};
}

Shape grow(Shape s, float k) {
    // A negative k keeps the old box, which is loose but still bounds the smaller region.
    const Box box = growBox(s.box, std::max(k, 0.0f));
    return {[d = std::move(s.d), k](V2 p) { return d(p) - k; }, box};
}

Shape ring(V2 c, float r, float hw) {
    return {[c, r, hw](V2 p) { return std::abs(len(p - c) - r) - hw; },
            {c.x - r - hw, c.y - r - hw, c.x + r + hw, c.y + r + hw}};
}

Shape rotate(Shape s, V2 o, float deg) {
    const float a = deg * std::numbers::pi_v<float> / 180.0f, cs = std::cos(a), sn = std::sin(a);
    // Bounds: the turned corners of the old box.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    // All four corners are needed, since any of them can become an extreme. The result bounds the
    // old box, not the shape, so repeated turns loosen it.
    for (V2 q : {V2{s.box.x0, s.box.y0}, V2{s.box.x1, s.box.y0}, V2{s.box.x0, s.box.y1}, V2{s.box.x1, s.box.y1}}) {
        const V2 r = q - o;
        const V2 t{o.x + r.x * cs - r.y * sn, o.y + r.x * sn + r.y * cs};
        box = unionBox(box, {t.x, t.y, t.x, t.y});
    }
    return {[d = std::move(s.d), o, cs, sn](V2 p) {
                const V2 r = p - o;
                // Turns the sample point back instead of the shape forward, hence the opposite
                // signs of sn from the box above. At 90 degrees about (0, 0), asking at (0, 1)
                // reads the old shape at (1, 0).
                return d({o.x + r.x * cs + r.y * sn, o.y - r.x * sn + r.y * cs});
            },
            box};
}

Shape translate(Shape s, V2 by) {
    const Box box{s.box.x0 + by.x, s.box.y0 + by.y, s.box.x1 + by.x, s.box.y1 + by.y};
    return {[d = std::move(s.d), by](V2 p) { return d(p - by); }, box};
}

// The result keeps the mask's size, so blur that would spread past the edge is lost unless the
// mask has an empty margin. Radius 8 gives r = 4: a window of 9 pixels per pass and a reach of 12
// over three.
Mask blur(const Mask& m, int radius) {
    if (radius <= 0) return m;
    Mask out = m;
    std::vector<float> tmp(m.a.size());
    const int r = std::max(1, radius / 2);
    auto pass = [&](std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
        const int n = horizontal ? m.w : m.h, lines = horizontal ? m.h : m.w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> float& { return horizontal ? src[l * m.w + i] : src[i * m.w + l]; };
            float sum = 0;
            // The window's sum for i = 0. Later steps add one entering value and drop one leaving
            // value, so the cost per pixel does not grow with the radius. Cells outside count as
            // zero while the divisor stays full, which fades the borders.
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0.0f;
            for (int i = 0; i < n; ++i) {
                (horizontal ? dst[l * m.w + i] : dst[i * m.w + l]) = sum / (2 * r + 1);
                const int add = i + r + 1, sub = i - r;
                if (add < n) sum += at(add);
                if (sub >= 0) sum -= at(sub);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        // The passes alternate buffers because the sliding sum later subtracts source values that
        // writing in place would have replaced.
        pass(out.a, tmp, true);
        pass(tmp, out.a, false);
    }
    return out;
}

Canvas::Canvas(int width, int height, float ppu) : w_(width), h_(height), ppu_(ppu), px_(4u * width * height, 0.0f) {}

V2 Canvas::toWorld(float px, float py) const {
    // The half pixel moves from the corner to the centre: at width 100 and ppu 10, pixel 0 lies at
    // -4.95 with no origin set. toPixelX maps that to 0.5, as it works in continuous positions.
    return {(px + 0.5f - w_ / 2.0f) / ppu_ - origin_.x, (h_ / 2.0f - py - 0.5f) / ppu_ - origin_.y};
}

// Source-over with a straight colour c. Does no bounds check: both callers clip x and y first.
void Canvas::blend(int x, int y, Rgba c, float cov) {
    const float a = c.a * cov;
    if (a <= 0) return;
    float* p = &px_[4u * (y * w_ + x)];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Shape& s, Rgba c, float softness) {
    fill(
        s, [c](V2) { return c; }, softness);
}

void Canvas::fill(const Shape& s, const std::function<Rgba(V2)>& paint, float softness) {
    // The ramp reaches softness / 2 pixels beyond the edge, so this leaves room to spare.
    const float pad = (softness + 1) / ppu_;
    const int x0 = std::max(0, static_cast<int>(std::floor(toPixelX(s.box.x0 - pad))));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(toPixelX(s.box.x1 + pad))));
    // Rows run down while y runs up, so the first row comes from the box's top, y1.
    const int y0 = std::max(0, static_cast<int>(std::floor(toPixelY(s.box.y1 + pad))));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(toPixelY(s.box.y0 - pad))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const V2 p = toWorld(static_cast<float>(x), static_cast<float>(y));
            const float d = s.d(p) * ppu_;
            // d is in pixels here. Crisp edges give 0.5 on the edge and 0 from half a pixel
            // outside. With softness 4 the ramp runs from d = -2 to 2, and d = 1 gives
            // smooth(0.25) = 0.156.
            const float cov = softness <= 1.0f ? clamp01(0.5f - d) : smooth(0.5f - d / softness);
            if (cov > 0) blend(x, y, paint(p), cov);
        }
}

void Canvas::shadow(const Shape& s, V2 offset, float blurUnits, Rgba c) {
    // No mask is blurred: the moved shape is filled with a wide edge ramp, never narrower than one
    // pixel.
    fill(translate(s, offset), c, std::max(1.0f, blurUnits * ppu_));
}

void Canvas::drawMask(const Mask& m, int px, int py, Rgba c) {
    drawMask(m, px, py, [c](V2) { return c; });
}

void Canvas::drawMask(const Mask& m, int px, int py, const std::function<Rgba(V2)>& paint) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const int cx = px + x, cy = py + y;
            // Clipped per pixel, so a mask may hang over any side of the canvas.
            if (cx < 0 || cy < 0 || cx >= w_ || cy >= h_) continue;
            const float a = m.a[y * m.w + x];
            if (a > 0) blend(cx, cy, paint(toWorld(static_cast<float>(cx), static_cast<float>(cy))), a);
        }
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out(px_.size(), 0);
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        const auto a8 = static_cast<std::uint8_t>(std::lround(clamp01(a) * 255));
        // Skipping here also keeps the division below away from a zero alpha.
        if (a8 == 0) continue;
        for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>(std::lround(clamp01(px_[i + k] / a) * 255));
        out[i + 3] = a8;
    }
    // Clear pixels next to the shape take its colour, so that a renderer that
    // filters the straight-alpha image when scaling shows no dark fringe.
    for (int pass = 0; pass < 2; ++pass) {
        // Reading out while writing next limits the spread to one pixel per pass; in place, colour
        // would run on along the scan.
        std::vector<std::uint8_t> next = out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = 4u * (y * w_ + x);
                // Empty means all four bytes are zero. A pixel coloured by the first pass keeps
                // alpha 0 but serves as a source in the second.
                if (out[i + 3] != 0 || out[i] || out[i + 1] || out[i + 2]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                        const std::size_t j = 4u * (ny * w_ + nx);
                        if (out[j + 3] == 0 && !(out[j] || out[j + 1] || out[j + 2])) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += out[j + k];
                        ++n;
                    }
                if (n == 0) continue;
                // At least 1, so that a pixel beside pure black no longer counts as empty.
                for (int k = 0; k < 3; ++k) next[i + k] = static_cast<std::uint8_t>(std::max(1, sum[k] / n));
            }
        out.swap(next);
    }
    return out;
}

std::function<Rgba(V2)> vertical(Rgba bottom, float y0, Rgba top, float y1) {
    // Holds the end colours outside y0..y1. The two heights must differ.
    return [=](V2 p) { return mix(bottom, top, clamp01((p.y - y0) / (y1 - y0))); };
}

}  // namespace assetgen
