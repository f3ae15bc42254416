// Procedural "photograph" of the DIO card and the settings program icon.
// Everything is drawn in millimetres on the board; the canvas maps millimetres
// to supersampled pixels, the shading pass turns the material buffers into an
// image, and Output.cpp encodes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cardphoto {

struct Vec2 {
    double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// Linear-light colour.
struct RGB {
    float r = 0, g = 0, b = 0;
};
RGB FromSrgb(int r, int g, int b);
inline RGB Scaled(RGB c, float s) { return {c.r * s, c.g * s, c.b * s}; }

struct Material {
    RGB albedo;
    float shine = 0.04f; // reflectance of a dielectric, strength of a metal
    float gloss = 0.3f;  // 0 = matte, 1 = polished
    bool metal = false;
};

// Axis-aligned rectangle in millimetres.
struct Box {
    double x0, y0, x1, y1;
};
inline Box Around(Vec2 c, double hx, double hy) { return {c.x - hx, c.y - hy, c.x + hx, c.y + hy}; }
inline Box Grown(Box b, double m) { return {b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m}; }

// Signed distance functions, millimetres, negative inside.
double SdBox(Vec2 p, Vec2 c, Vec2 half, double radius = 0);
double SdCircle(Vec2 p, Vec2 c, double r);
double SdSegment(Vec2 p, Vec2 a, Vec2 b, double r);
double SdPolygon(Vec2 p, const std::vector<Vec2>& poly);
Box BoundsOf(const std::vector<Vec2>& pts);

// Edge profiles: 0 on the outline rising to 1 at depth `bevel`.
inline float RoundEdge(double depth, double bevel)
{
    if (bevel <= 0)
        return 1.0f;
    double t = std::min(1.0, depth / bevel);
    return static_cast<float>(std::sqrt(1.0 - (1.0 - t) * (1.0 - t)));
}
inline float SoftEdge(double depth, double bevel)
{
    if (bevel <= 0)
        return 1.0f;
    double t = std::min(1.0, depth / bevel);
    return static_cast<float>(t * t * (3 - 2 * t));
}

// Deterministic noise; the picture must not change between runs.
float HashNoise(int x, int y, uint32_t seed);
float ValueNoise(double x, double y, uint32_t seed);
float Fbm(double x, double y, int octaves, uint32_t seed);

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Uniform(); // [0,1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return static_cast<int>(Uniform() * n); }

private:
    uint64_t state_;
};

class Canvas {
public:
    // origin: supersampled pixel position of board coordinate (0,0).
    Canvas(int width, int height, double pxPerMm, Vec2 origin);

    const int width, height;
    const double pxPerMm;
    const Vec2 origin;
    std::vector<float> red, green, blue, z, shine, gloss;
    std::vector<uint8_t> metal;
    std::vector<uint8_t> copper; // conductors drawn so far, for the ground-pour clearance

    Vec2 ToMm(int x, int y) const { return {(x + 0.5 - origin.x) / pxPerMm, (y + 0.5 - origin.y) / pxPerMm}; }
    void Set(size_t i, const Material& m)
    {
        red[i] = m.albedo.r;
        green[i] = m.albedo.g;
        blue[i] = m.albedo.b;
        shine[i] = m.shine;
        gloss[i] = m.gloss;
        metal[i] = m.metal ? 1 : 0;
    }

    // Calls fn(index, point, depth) for every sub-pixel of `box` where sdf < 0.
    template <class Sdf, class Fn>
    void Paint(Box box, Sdf&& sdf, Fn&& fn)
    {
        int x0 = std::max(0, static_cast<int>(std::floor(box.x0 * pxPerMm + origin.x)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor(box.y0 * pxPerMm + origin.y)) - 1);
        int x1 = std::min(width - 1, static_cast<int>(std::ceil(box.x1 * pxPerMm + origin.x)) + 1);
        int y1 = std::min(height - 1, static_cast<int>(std::ceil(box.y1 * pxPerMm + origin.y)) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Vec2 p = ToMm(x, y);
                double d = sdf(p);
                if (d < 0)
                    fn(static_cast<size_t>(y) * width + x, p, -d);
            }
        }
    }

    // A solid of height `rise` above `base` (or above what is there when relative) with a rounded rim.
    template <class Sdf>
    void Solid(Box box, Sdf&& sdf, const Material& m, double base, double rise, double bevel, bool relative = false)
    {
        Paint(box, sdf, [&](size_t i, Vec2, double depth) {
            Set(i, m);
            float h = static_cast<float>(rise) * RoundEdge(depth, bevel);
            z[i] = relative ? z[i] + h : static_cast<float>(base) + h;
        });
    }
};

// Silkscreen-like stroke text, `height` is the cap height in mm.
// rotation: 0 = left to right, 90 = bottom to top, 270 = top to bottom.
struct TextStyle {
    double height = 1.0;
    int rotation = 0;
    double weight = 0.55; // stroke radius as a fraction of a font cell
};
struct Stroke {
    Vec2 a, b;
};
double TextWidth(std::string_view text, double height);
// Stroke centre lines, one list per glyph; pos is the top-left corner of the text before rotation.
std::vector<std::vector<Stroke>> TextStrokes(std::string_view text, Vec2 pos, const TextStyle& style);

// Calls fn(index, point, depth) under the glyph strokes.
template <class Fn>
void PaintText(Canvas& canvas, std::string_view text, Vec2 pos, const TextStyle& style, Fn&& fn)
{
    double r = style.height / 7.0 * style.weight;
    for (const auto& glyph : TextStrokes(text, pos, style)) {
        if (glyph.empty())
            continue;
        std::vector<Vec2> pts;
        for (const auto& s : glyph) {
            pts.push_back(s.a);
            pts.push_back(s.b);
        }
        canvas.Paint(
            Grown(BoundsOf(pts), r),
            [&](Vec2 p) {
                double d = 1e9;
                for (const auto& s : glyph)
                    d = std::min(d, SdSegment(p, s.a, s.b, r));
                return d;
            },
            fn);
    }
}

} // namespace cardphoto
