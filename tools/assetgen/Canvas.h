#pragma once
// A small vector painter for the game's flat art: shapes are signed distance
// functions in world units (y up, origin at the sprite's centre), painted with
// analytic anti-aliasing into a premultiplied RGBA float canvas.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }

// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
constexpr Rgba hex(std::uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
Rgba mix(Rgba a, Rgba b, float t);
// k < 1 darkens towards black, k > 1 lightens towards white.
Rgba shade(Rgba c, float k);
Rgba withAlpha(Rgba c, float a);

// Axis-aligned bounds in world units.
struct Box {
    float x0, y0, x1, y1;
};

// A region: d(p) < 0 inside, the distance to its edge in world units.
// The box bounds the inside; painting looks only there (plus the softness).
struct Shape {
    std::function<float(V2)> d;
    Box box;
};

Shape circle(V2 c, float r);
Shape ellipse(V2 c, float rx, float ry);
Shape roundRect(V2 c, float halfW, float halfH, float radius);
Shape capsule(V2 a, V2 b, float r);
Shape polygon(std::vector<V2> points);
// A star with n points, the first pointing at angle rot (degrees from +x).
Shape star(V2 c, float rOuter, float rInner, int n, float rot = 90.0f);
Shape heart(V2 c, float size);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
// Grows (k > 0) or shrinks the region; growing rounds its corners.
Shape grow(Shape s, float k);
Shape ring(V2 c, float r, float halfWidth);
// The shape turned by deg degrees (counter-clockwise) about point o.
Shape rotate(Shape s, V2 o, float deg);
Shape translate(Shape s, V2 by);

// An 8-bit coverage image (text, blurred shapes).
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[y * w + x]; }
};
// Separable box blur, three passes: close to a gaussian of the given radius (pixels).
Mask blur(const Mask& m, int radius);

class Canvas {
public:
    // width and height in pixels, ppu pixels per world unit.
    Canvas(int width, int height, float ppu);

    int width() const { return w_; }
    int height() const { return h_; }
    float ppu() const { return ppu_; }
    // Half the canvas in world units.
    float halfW() const { return w_ / ppu_ / 2; }
    float halfH() const { return h_ / ppu_ / 2; }

    // softness: width of the edge ramp in pixels (1 is crisp anti-aliasing).
    void fill(const Shape& s, Rgba c, float softness = 1.0f);
    void fill(const Shape& s, const std::function<Rgba(V2)>& paint, float softness = 1.0f);
    // A soft shadow of the shape: offset, blurred by its softness, in the colour.
    void shadow(const Shape& s, V2 offset, float blurUnits, Rgba c);
    // Draws a mask with its top-left pixel at (px, py), pixel coordinates.
    void drawMask(const Mask& m, int px, int py, Rgba c);
    void drawMask(const Mask& m, int px, int py, const std::function<Rgba(V2)>& paint);

    // Where world (0, 0) lies, relative to the canvas centre: drawing code
    // that draws about the origin can be placed anywhere in a larger picture.
    void setOrigin(V2 o) { origin_ = o; }

    // World position of the centre of pixel (px, py), and back.
    V2 toWorld(float px, float py) const;
    float toPixelX(float x) const { return (x + origin_.x) * ppu_ + w_ / 2.0f; }
    float toPixelY(float y) const { return h_ / 2.0f - (y + origin_.y) * ppu_; }

    // 8-bit straight RGBA, rows top to bottom.
    std::vector<std::uint8_t> rgba8() const;

private:
    void blend(int x, int y, Rgba c, float coverage);
    int w_, h_;
    float ppu_;
    V2 origin_{};
    std::vector<float> px_;  // premultiplied RGBA
};

// Vertical gradient from bottom colour (at y0) to top colour (at y1).
std::function<Rgba(V2)> vertical(Rgba bottom, float y0, Rgba top, float y1);

}  // namespace assetgen
