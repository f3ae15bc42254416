/*
 * Turns millimetre geometry, text and seeds into the numbers the painting code works from. The
 * distance functions return negative values inside a shape, which is the test Canvas::Paint uses
 * to pick sub-pixels and derive their depth. Lettering goes from the font table through
 * TextStrokes to centre lines, which PaintText bounds with BoundsOf and thickens with SdSegment.
 * Fbm layers ValueNoise, which blends HashNoise values, and these depend on their arguments alone.
 * Rng instead carries state, so its results depend on the order of calls.
 */
#include <array>

#include "tools/cardphoto/CardPhoto.h"

namespace cardphoto {

// Undoes the sRGB transfer curve so colours can be mixed as light. Inputs are expected in 0 to
// 255: 128 gives about 0.216, not 0.5, while 10 falls on the straight segment near black and gives
// about 0.003.
RGB FromSrgb(int r, int g, int b)
{
    auto lin = [](int v) {
        double c = v / 255.0;
        return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    };
    return {lin(r), lin(g), lin(b)};
}

double SdBox(Vec2 p, Vec2 c, Vec2 half, double radius)
{
    double qx = std::abs(p.x - c.x) - (half.x - radius);
    double qy = std::abs(p.y - c.y) - (half.y - radius);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

double SdCircle(Vec2 p, Vec2 c, double r) { return Length(p - c) - r; }

double SdSegment(Vec2 p, Vec2 a, Vec2 b, double r)
{
    Vec2 pa = p - a, ba = b - a;
    double len2 = Dot(ba, ba);
    // TextStrokes emits zero-length strokes for isolated dots. Taking h = 0 for them avoids 0/0
    // and leaves a circle of radius r around a.
    double h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
    return Length(pa - ba * h) - r;
}

// Exact distance to a simple polygon (winding by crossing count).
double SdPolygon(Vec2 p, const std::vector<Vec2>& v)
{
    // Reads v[0] at once, so the polygon needs at least one vertex. Distances stay squared until
    // the return, which needs just one square root.
    double d = Dot(p - v[0], p - v[0]);
    double s = 1.0;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
        d = std::min(d, Dot(b, b));
        // An edge flips the sign when it spans p.y and lies on the counted side of p. Pairing >=
        // with < makes the span half-open, so a vertex level with p is not counted twice. Either
        // vertex order works.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

Box BoundsOf(const std::vector<Vec2>& pts)
{
    // An empty list returns this inverted box, with minimum above maximum. PaintText skips glyphs
    // without strokes before calling.
    Box b{1e9, 1e9, -1e9, -1e9};
    for (auto p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

float HashNoise(int x, int y, uint32_t seed)
{
    // The unsigned casts make negative coordinates wrap in a defined way. The shifts below carry
    // high bits down, since multiplication moves influence only upwards.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

float ValueNoise(double x, double y, uint32_t seed)
{
    // Floor rather than truncation keeps the fraction in [0,1) for negative input: -0.25 lies in
    // cell -1 with tx = 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    // Smoothing flattens the slope at lattice lines, where plain linear blending would show
    // creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
    double c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
    return static_cast<float>(a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty);
}

float Fbm(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the layers do not repeat one lattice.
        sum += amp * ValueNoise(x, y, seed + o * 101);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    // Dividing by the summed weights keeps the range independent of the octave count; three
    // octaves sum to 0.875. At least one octave is required, or this is 0/0.
    return static_cast<float>(sum / norm);
}

uint64_t Rng::Next()
{
    // The odd increment takes the state through all 2^64 values before repeating, so any seed
    // works, zero included. The mixing below shapes the output without feeding back into the
    // state.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, the precision of a double, and scales by 2^-53. The largest result is 1 -
// 2^-53, so Below(n) stays under n for positive n.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

Canvas::Canvas(int w, int h, double ppm, Vec2 o) : width(w), height(h), pxPerMm(ppm), origin(o)
{
    // Widening before the multiplication avoids int overflow. All buffers share this length and
    // the row-major index y * width + x that Paint passes on.
    size_t n = static_cast<size_t>(w) * h;
    red.assign(n, 0);
    green.assign(n, 0);
    blue.assign(n, 0);
    z.assign(n, 0);
    shine.assign(n, 0);
    gloss.assign(n, 0);
    metal.assign(n, 0);
    copper.assign(n, 0);
}

// ---------------------------------------------------------------------------
// 5x7 font. Lit cells are joined to their lit neighbours by strokes, which
// gives the rounded look of plotted silkscreen rather than square pixels.

namespace {

// Rows run top to bottom with five characters each; '#' is lit.
struct Glyph {
    char ch;
    std::array<const char*, 7> rows;
};

constexpr Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."}},
};

const Glyph* FindGlyph(char c)
{
    for (const auto& g : kFont)
        if (g.ch == c)
            return &g;
    return nullptr;
}

} // namespace

double TextWidth(std::string_view text, double height)
{
    // A character advances six cells, five for the glyph and one gap, and the last gap is dropped:
    // three characters at height 7 measure 17. The empty case would otherwise give minus one cell.
    double cell = height / 7.0;
    return text.empty() ? 0.0 : (text.size() * 6.0 - 1.0) * cell;
}

std::vector<std::vector<Stroke>> TextStrokes(std::string_view text, Vec2 pos, const TextStyle& style)
{
    double cell = style.height / 7.0;
    // Cell centre (column, row) of the unrotated text to millimetres.
    auto place = [&](double col, double row) -> Vec2 {
        double u = (col + 0.5) * cell, v = (row + 0.5) * cell;
        // Board y grows downwards. At 90 the text climbs from pos, which becomes its bottom-left
        // corner; at 270 it descends with pos at the top-left of the turned block. Other angles
        // are drawn unrotated.
        switch (style.rotation) {
        case 90: return {pos.x + v, pos.y - u};
        case 270: return {pos.x + style.height - v, pos.y + u};
        default: return {pos.x + u, pos.y + v};
        }
    };
    std::vector<std::vector<Stroke>> out;
    for (size_t k = 0; k < text.size(); ++k) {
        std::vector<Stroke> strokes;
        const Glyph* g = FindGlyph(text[k]);
        // Tried only after the exact match fails, so 'e' keeps its own lower-case shape while
        // other letters borrow the capital.
        if (!g && text[k] >= 'a' && text[k] <= 'z')
            g = FindGlyph(static_cast<char>(text[k] - 32));
        if (g) {
            // Cells outside the grid count as dark, so border cells can query neighbours without
            // reading past a row.
            auto on = [&](int c, int r) { return c >= 0 && c < 5 && r >= 0 && r < 7 && g->rows[r][c] == '#'; };
            double base = k * 6.0;
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 5; ++c) {
                    if (!on(c, r))
                        continue;
                    Vec2 p = place(base + c, r);
                    bool linked = false;
                    auto link = [&](int dc, int dr) {
                        strokes.push_back({p, place(base + c + dc, r + dr)});
                        linked = true;
                    };
                    // Links go only right or downwards, so no pair of cells is joined twice.
                    if (on(c + 1, r))
                        link(1, 0);
                    if (on(c, r + 1))
                        link(0, 1);
                    // A diagonal is drawn only when both cells beside it are dark; otherwise it
                    // would cut across a corner already joined by straight strokes.
                    if (on(c + 1, r + 1) && !on(c + 1, r) && !on(c, r + 1))
                        link(1, 1);
                    if (on(c - 1, r + 1) && !on(c - 1, r) && !on(c, r + 1))
                        link(-1, 1);
                    // Mirrors the link conditions from the neighbour's side, so it must change
                    // together with them.
                    bool joinedFromAbove = on(c, r - 1) || on(c - 1, r) ||
                                           (on(c - 1, r - 1) && !on(c - 1, r) && !on(c, r - 1)) ||
                                           (on(c + 1, r - 1) && !on(c + 1, r) && !on(c, r - 1));
                    // A cell with no neighbour, such as the full stop or either dot of the colon,
                    // would vanish without this point stroke.
                    if (!linked && !joinedFromAbove)
                        strokes.push_back({p, p});
                }
            }
        }
        // Spaces and unknown characters add an empty list, keeping out[k] matched to text[k].
        out.push_back(std::move(strokes));
    }
    return out;
}

} // namespace cardphoto
