#include "framework/graphics/Canvas.h"

#include "framework/backend/Backend.h"
#include "framework/classes/Exception.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Pen.h"
#include "framework/graphics/TextFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Surface coordinates are computed in 64 bits: an int canvas coordinate plus an int origin
// does not fit in an int, and clipping must never wrap around.
using i64 = std::int64_t;

// floor((x * y + z) / d) for 0 <= x, y < 2^35 and 0 <= z < d < 2^36 with x < d or y <= d
// (so the result fits), exact without a 128-bit type: y is split so that no partial
// product exceeds 2^54.
i64 MulAddDiv(i64 x, i64 y, i64 z, i64 d)
{
    // Long division in two steps: the high part of y is divided first and its remainder carried
    // into the low part. For x = 3, y = 70000, z = 0, d = 7, high is 3, so q = 0 and r = 3; low is
    // 3 * 65536 + 3 * 4464 = 210000, and the result is 30000.
    i64 high = x * (y >> 16);
    i64 q = high / d;
    i64 r = high % d;
    i64 low = (r << 16) + x * (y & 0xFFFF) + z;
    return (q << 16) + low / d;
}

// Rectangles handed back as TRect saturate rather than wrap at the ends of the int range.
int Saturate(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT_MIN, INT_MAX)); }

// The helpers test pixels against clip and not against the surface size, so a clip reaching
// outside the surface would let them write past its memory.
struct Target {
    TSurface surface;
    TRect clip; // surface coordinates, inside the surface
};

// Does no range check. A negative Stride works, with Bits pointing at the top row and later rows
// lying at lower addresses.
std::uint8_t* At(const TSurface& s, i64 x, i64 y)
{
    return s.Bits + static_cast<std::ptrdiff_t>(y) * s.Stride + static_cast<std::ptrdiff_t>(x) * 4;
}

// Stores blue, green, red and a zero fourth byte, the layout that TBitmap also uses.
void Put(std::uint8_t* p, std::uint32_t rgb)
{
    p[0] = GetBValue(rgb);
    p[1] = GetGValue(rgb);
    p[2] = GetRValue(rgb);
    p[3] = 0;
}

// Right and bottom are exclusive. A reversed or fully clipped rectangle paints nothing.
void Fill(const Target& t, i64 left, i64 top, i64 right, i64 bottom, std::uint32_t rgb)
{
    left = std::max<i64>(left, t.clip.Left);
    top = std::max<i64>(top, t.clip.Top);
    right = std::min<i64>(right, t.clip.Right);
    bottom = std::min<i64>(bottom, t.clip.Bottom);
    if (left >= right || top >= bottom)
        return;
    std::uint8_t pixel[4];
    Put(pixel, rgb);
    for (i64 y = top; y < bottom; ++y) {
        std::uint8_t* p = At(t.surface, left, y);
        for (i64 x = left; x < right; ++x, p += 4)
            std::memcpy(p, pixel, 4);
    }
}

// How the pen paints during one operation.
struct Ink {
    std::uint32_t color = 0;
    std::uint32_t gapColor = 0;
    bool paintGaps = false;
    int width = 1;
    TPenStyle style = psSolid;

    // Pixels the pen may touch around a path pixel: [p - before, p + after].
    int Before() const { return (width - 1) / 2; }
    // An even width puts its extra pixel after the path: width 4 gives 1 before and 2 after, width
    // 3 gives 1 on both sides.
    int After() const { return width / 2; }

    // The index counts pixels from the start of the path, clipped ones included, so a dash pattern
    // does not shift when part of the line is hidden. A dash is 18 pixels on and 6 off, a dot 3 on
    // and 3 off.
    bool On(i64 index) const
    {
        switch (style) {
        case psDash: return index % 24 < 18;
        case psDot: return index % 6 < 3;
        default: return true;
        }
    }
};

Ink MakeInk(const TPen& pen, const TBrush& brush)
{
    Ink ink;
    ink.color = ColorToRGB(pen.Color());
    ink.width = std::max(1, pen.Width());
    // Pens wider than one pixel are drawn solid whatever their style, so Stamp needs gap handling
    // for thin pens alone.
    ink.style = ink.width > 1 ? psSolid : pen.Style();
    ink.paintGaps = brush.Style() == bsSolid;
    ink.gapColor = ColorToRGB(brush.Color());
    return ink;
}

void Stamp(const Target& t, const Ink& ink, i64 x, i64 y, i64 index)
{
    // A wide pen paints a square around the path pixel: width 3 at x = 10 covers columns 9 to 11.
    if (ink.width > 1) {
        Fill(t, x - ink.Before(), y - ink.Before(), x + ink.After() + 1, y + ink.After() + 1, ink.color);
        return;
    }
    if (x < t.clip.Left || x >= t.clip.Right || y < t.clip.Top || y >= t.clip.Bottom)
        return;
    bool on = ink.On(index);
    if (on || ink.paintGaps)
        Put(At(t.surface, x, y), on ? ink.color : ink.gapColor);
}

// The k in [0, count) for which start + step * k lies in [low, high].
void StepRange(i64 start, int step, i64 low, i64 high, i64& first, i64& last)
{
    // Narrows first and last in place, and first > last afterwards means nothing is visible. With
    // start 10, step -1 and range 3 to 7, k runs from 10 - 7 = 3 to 10 - 3 = 7.
    if (step > 0) {
        first = std::max<i64>(first, low - start);
        last = std::min<i64>(last, high - start);
    } else {
        first = std::max<i64>(first, start - high);
        last = std::min<i64>(last, start - low);
    }
}

// count pixels from (x, y) in steps along one axis; pattern index phase + k.
void PenSpan(const Target& t, const Ink& ink, i64 x, i64 y, int stepX, int stepY, i64 count, i64 phase)
{
    i64 first = 0;
    i64 last = count - 1;
    // The limits are widened by the pen's reach, since a path pixel outside the clip can still
    // paint inside it. At width 4 a path pixel two columns left of the clip touches its first
    // column.
    i64 xLow = i64{t.clip.Left} - ink.After(), xHigh = i64{t.clip.Right} - 1 + ink.Before();
    i64 yLow = i64{t.clip.Top} - ink.After(), yHigh = i64{t.clip.Bottom} - 1 + ink.Before();
    if (stepX != 0)
        StepRange(x, stepX, xLow, xHigh, first, last);
    else if (x < xLow || x > xHigh)
        return;
    if (stepY != 0)
        StepRange(y, stepY, yLow, yHigh, first, last);
    else if (y < yLow || y > yHigh)
        return;
    // Skipped pixels still count in the pattern, because k starts at first and not at zero.
    for (i64 k = first; k <= last; ++k)
        Stamp(t, ink, x + stepX * k, y + stepY * k, phase + k);
}

// The pixels of the line from (x0, y0) to (x1, y1), end excluded. Pixel i lies at major
// offset i and minor offset round(i * minor / major) (halves rounded up), so the pixels do
// not depend on how much of the line is clipped away; only the visible stretch is walked.
void Line(const Target& t, const Ink& ink, i64 x0, i64 y0, i64 x1, i64 y1)
{
    i64 dx = x1 - x0, dy = y1 - y0;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    i64 major = xMajor ? std::llabs(dx) : std::llabs(dy);
    i64 minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    // A line from a point to itself paints nothing, as its end pixel is excluded.
    if (major == 0)
        return;
    int stepMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
    int stepMinor = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    i64 majorStart = xMajor ? x0 : y0;
    i64 minorStart = xMajor ? y0 : x0;

    const TRect& c = t.clip;
    i64 majorLow = (xMajor ? c.Left : c.Top) - ink.After();
    i64 majorHigh = (xMajor ? c.Right : c.Bottom) - 1 + ink.Before();
    i64 minorLow = (xMajor ? c.Top : c.Left) - ink.After();
    i64 minorHigh = (xMajor ? c.Bottom : c.Right) - 1 + ink.Before();

    // The last index is major - 1, which leaves out the end point.
    i64 first = 0, last = major - 1;
    StepRange(majorStart, stepMajor, majorLow, majorHigh, first, last);
    if (first > last)
        return;

    // Numerator i * 2 * minor + major over denominator 2 * major, stepped exactly. The
    // remainder is below 2^36; unsigned arithmetic gets it right although the numerator
    // itself may not fit in 64 bits.
    i64 denominator = 2 * major;
    // Gives the offset at the first visible pixel directly, so a line starting far outside costs
    // no steps there. The constraint of MulAddDiv holds because first is below major, hence below
    // the denominator.
    i64 offset = MulAddDiv(first, 2 * minor, major, denominator);
    using u64 = std::uint64_t;
    i64 remainder = static_cast<i64>(u64(first) * u64(2 * minor) + u64(major) - u64(offset) * u64(denominator));
    // From (0, 0) to (5, 2) the denominator is 10 and the remainder starts at 5, growing by 4 per
    // pixel. It reaches 10 at i = 2 and i = 4, so the rows are 0, 0, 1, 1, 2.
    for (i64 i = first; i <= last; ++i) {
        i64 m = majorStart + stepMajor * i;
        i64 n = minorStart + stepMinor * offset;
        // A pixel outside the clip in the minor direction is skipped but still stepped over, as
        // the remainder must advance.
        if (n >= minorLow && n <= minorHigh)
            Stamp(t, ink, xMajor ? m : n, xMajor ? n : m, i);
        remainder += 2 * minor;
        // One subtraction is enough, because 2 * minor is at most the denominator.
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

// The span of memory a surface covers, to detect a copy within the same memory.
void MemoryRange(const TSurface& s, std::uintptr_t& low, std::uintptr_t& high)
{
    auto first = reinterpret_cast<std::uintptr_t>(s.Bits);
    // With a negative stride the last row lies lowest: height 3 and stride -40 give -80, which
    // extends the range downwards. The height must be at least 1.
    std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(s.Height - 1) * s.Stride;
    low = first + static_cast<std::uintptr_t>(std::min<std::ptrdiff_t>(0, lastRow));
    high = first + static_cast<std::uintptr_t>(std::max<std::ptrdiff_t>(0, lastRow)) +
           static_cast<std::uintptr_t>(s.Width) * 4;
}

// Source column (or row) for each destination column: nearest neighbour sampled at pixel
// centres, so a 1:1 copy maps every pixel to itself.
i64 SourceIndex(i64 k, i64 destExtent, i64 sourceExtent, bool mirror)
{
    if (mirror)
        k = destExtent - 1 - k;
    // For 2 source pixels over 4 destination pixels the numerators 2, 6, 10, 14 over 8 give 0, 0,
    // 1, 1. With 0 <= k < destExtent the result stays inside the source extent.
    return MulAddDiv(2 * k + 1, sourceExtent, 0, 2 * destExtent);
}

// Scale 1.0 bypasses floating point, so unscaled coordinates stay exact.
i64 Scaled(i64 v, double scale) { return scale == 1.0 ? v : std::llround(static_cast<double>(v) * scale); }

// Where destination pixel k samples a source of extent source (offset from its first
// pixel), at pixel centres, for a bilinear blend: the lower pixel and the upper one's weight.
void Sample(i64 k, i64 destExtent, i64 sourceExtent, bool mirror, i64& lower, double& weight)
{
    if (mirror)
        k = destExtent - 1 - k;
    double at =
        (static_cast<double>(k) + 0.5) * static_cast<double>(sourceExtent) / static_cast<double>(destExtent) - 0.5;
    // Keeps the outer half pixel on the edge: 2 source pixels over 4 give -0.25, 0.25, 0.75 and
    // 1.25, where the first becomes 0 and the last 1.
    at = std::clamp(at, 0.0, static_cast<double>(sourceExtent - 1));
    lower = static_cast<i64>(std::floor(at));
    weight = at - static_cast<double>(lower);
}

} // namespace

TCanvas::TCanvas()
    : brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()), font_(std::make_unique<TFont>())
{}

// Defined here, where the brush, pen and font types are complete, as unique_ptr needs for deleting
// them.
TCanvas::~TCanvas() = default;

void TCanvas::Bind(const TSurface& surface, TPoint origin, const TRect& clip)
{
    // The checks come before any member is changed, so a rejected surface leaves the previous
    // binding intact.
    if (surface.Width < 0 || surface.Height < 0)
        throw EInvalidOperation("Canvas surface has a negative size");
    // Written as a negated comparison so that NaN is refused as well.
    if (!(surface.Scale > 0.0) || !std::isfinite(surface.Scale))
        throw EInvalidOperation("Canvas surface has no valid scale");
    bool empty = surface.Width == 0 || surface.Height == 0;
    // The stride is compared by magnitude, which admits bottom-up surfaces. An empty surface may
    // have no memory.
    if (!empty && (!surface.Bits || std::abs(surface.Stride) < std::ptrdiff_t{surface.Width} * 4))
        throw EInvalidOperation("Canvas surface has no memory or a stride shorter than a row");
    surface_ = surface;
    origin_ = origin;
    TRect device = clip;
    if (surface.Scale != 1.0) {
        const double s = surface.Scale;
        // The clip is scaled without the origin, so it is given relative to the surface. Rounding
        // outwards keeps partly covered pixels: at scale 1.5, 1 to 3 becomes 1 to 5.
        device = Rect(Saturate(static_cast<i64>(std::floor(clip.Left * s))),
                      Saturate(static_cast<i64>(std::floor(clip.Top * s))),
                      Saturate(static_cast<i64>(std::ceil(clip.Right * s))),
                      Saturate(static_cast<i64>(std::ceil(clip.Bottom * s))));
    }
    // Establishes the rule that clip_ never reaches outside the surface.
    clip_ = IntersectRect(device, Rect(0, 0, surface.Width, surface.Height));
    bound_ = true;
}

// Callers convert edges, not widths, so neighbouring rectangles meet without gaps or overlap. At
// scale 1.5 with origin 0, the edges 1, 2 and 3 land on 2, 3 and 5.
std::int64_t TCanvas::DeviceX(std::int64_t x) const { return Scaled(x + origin_.X, surface_.Scale); }

std::int64_t TCanvas::DeviceY(std::int64_t y) const { return Scaled(y + origin_.Y, surface_.Scale); }

TRect TCanvas::DeviceRect(const TRect& r) const
{
    return Rect(Saturate(DeviceX(r.Left)), Saturate(DeviceY(r.Top)), Saturate(DeviceX(r.Right)),
                Saturate(DeviceY(r.Bottom)));
}

void TCanvas::Unbind()
{
    surface_ = {};
    origin_ = {};
    clip_ = {};
    bound_ = false;
}

// Turns the clip back into canvas coordinates. On a scaled surface it rounds outwards, so the
// result can be slightly larger than the area that accepts paint.
TRect TCanvas::ClipRect() const
{
    if (!bound_ || clip_.IsEmpty())
        return {};
    if (surface_.Scale != 1.0) {
        const double s = surface_.Scale;
        return Rect(Saturate(static_cast<i64>(std::floor(clip_.Left / s)) - origin_.X),
                    Saturate(static_cast<i64>(std::floor(clip_.Top / s)) - origin_.Y),
                    Saturate(static_cast<i64>(std::ceil(clip_.Right / s)) - origin_.X),
                    Saturate(static_cast<i64>(std::ceil(clip_.Bottom / s)) - origin_.Y));
    }
    return Rect(Saturate(i64{clip_.Left} - origin_.X), Saturate(i64{clip_.Top} - origin_.Y),
                Saturate(i64{clip_.Right} - origin_.X), Saturate(i64{clip_.Bottom} - origin_.Y));
}

// Returns nullptr when unbound or outside the clip. On a scaled surface the address is that of the
// top-left device pixel alone, which is why SetPixels fills a block there.
std::uint8_t* TCanvas::PixelAddress(int x, int y) const
{
    if (!bound_)
        return nullptr;
    i64 sx = DeviceX(x), sy = DeviceY(y);
    if (sx < clip_.Left || sx >= clip_.Right || sy < clip_.Top || sy >= clip_.Bottom)
        return nullptr;
    return At(surface_, sx, sy);
}

TPoint TCanvas::TextExtent(const std::string& text) const
{
    return Backend().MeasureText(*font_, text, 0, DT_SINGLELINE | DT_NOPREFIX);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    RequireBound();
    const TPoint size = TextExtent(text);
    const TRect box = Bounds(x, y, size.X, size.Y);
    // The background goes in first, or it would cover the text. It passes through FillRect, so
    // opaque text raises OnChange twice.
    if (brush_->Style() != bsClear)
        FillRect(box);
    Backend().DrawText(surface_, clip_,
                       Rect(Saturate(DeviceX(x)), Saturate(DeviceY(y)), Saturate(DeviceX(i64{x} + size.X)),
                            Saturate(DeviceY(i64{y} + size.Y))),
                       *font_, text, DT_SINGLELINE | DT_NOPREFIX);
    Changed();
}

int TCanvas::DrawText(const std::string& text, TRect& r, unsigned format)
{
    const TPoint size = Backend().MeasureText(*font_, text, r.Width(), format);
    if (format & DT_CALCRECT) {
        const int right = Saturate(i64{r.Left} + size.X);
        r.Right = (format & DT_WORDBREAK) ? std::max(r.Right, right) : right;
        r.Bottom = Saturate(i64{r.Top} + size.Y);
        return size.Y;
    }
    RequireBound();
    Backend().DrawText(surface_, clip_,
                       Rect(Saturate(DeviceX(r.Left)), Saturate(DeviceY(r.Top)), Saturate(DeviceX(r.Right)),
                            Saturate(DeviceY(r.Bottom))),
                       *font_, text, format);
    Changed();
    return size.Y;
}

void TCanvas::FillRect(const TRect& r)
{
    RequireBound();
    if (brush_->Style() != bsClear)
        Fill({surface_, clip_}, DeviceX(r.Left), DeviceY(r.Top), DeviceX(r.Right), DeviceY(r.Bottom),
             ColorToRGB(brush_->Color()));
    Changed();
}

// Uses the brush, not the pen, and the frame is one surface pixel thick at any scale.
void TCanvas::FrameRect(const TRect& r)
{
    RequireBound();
    if (brush_->Style() != bsClear && !r.IsEmpty()) {
        Target t{surface_, clip_};
        i64 left = DeviceX(r.Left), top = DeviceY(r.Top);
        i64 right = DeviceX(r.Right), bottom = DeviceY(r.Bottom);
        std::uint32_t rgb = ColorToRGB(brush_->Color());
        Fill(t, left, top, right, top + 1, rgb);
        Fill(t, left, bottom - 1, right, bottom, rgb);
        Fill(t, left, top, left + 1, bottom, rgb);
        Fill(t, right - 1, top, right, bottom, rgb);
    }
    Changed();
}

void TCanvas::Rectangle(const TRect& r)
{
    RequireBound();
    Target t{surface_, clip_};
    // Corners may come in either order here, unlike in FillRect, where a reversed rectangle paints
    // nothing.
    i64 left = DeviceX(std::min(r.Left, r.Right)), right = DeviceX(std::max(r.Left, r.Right));
    i64 top = DeviceY(std::min(r.Top, r.Bottom)), bottom = DeviceY(std::max(r.Top, r.Bottom));
    bool fill = brush_->Style() != bsClear;
    std::uint32_t brushRgb = ColorToRGB(brush_->Color());

    if (pen_->Style() == psClear) {
        // Without a pen the filled area stops one pixel short at the right and bottom: 0 to 10
        // fills pixels 0 to 8.
        if (fill)
            Fill(t, left, top, right - 1, bottom - 1, brushRgb);
        Changed();
        return;
    }
    // The interior is filled before the outline, since a wide pen also paints over part of it.
    if (fill)
        Fill(t, left + 1, top + 1, right - 1, bottom - 1, brushRgb);
    if (right > left && bottom > top) {
        Ink ink = MakeInk(*pen_, *brush_);
        i64 w = right - left, h = bottom - top;
        // The four spans go clockwise, and their phases continue one pattern without painting a
        // corner twice. For w = 10 and h = 5 they start at 0, 10, 14 and 23 and cover 26 pixels.
        PenSpan(t, ink, left, top, 1, 0, w, 0);
        PenSpan(t, ink, right - 1, top + 1, 0, 1, h - 1, w);
        // A rectangle one pixel high or wide has no separate bottom or left edge.
        if (h > 1)
            PenSpan(t, ink, right - 2, bottom - 1, -1, 0, w - 1, w + h - 1);
        // For a height of 1 the count is negative, and PenSpan then paints nothing.
        if (w > 1)
            PenSpan(t, ink, left, bottom - 2, 0, -1, h - 2, 2 * w + h - 2);
    }
    Changed();
}

void TCanvas::LineTo(int x, int y)
{
    RequireBound();
    TPoint from = penPos_;
    // The pen position moves even with a clear pen. The end pixel is left to the next segment, and
    // the dash pattern starts over with each call.
    penPos_ = {x, y};
    if (pen_->Style() != psClear)
        Line({surface_, clip_}, MakeInk(*pen_, *brush_), DeviceX(from.X), DeviceY(from.Y), DeviceX(x), DeviceY(y));
    Changed();
}

TColor TCanvas::Pixels(int x, int y) const
{
    RequireBound();
    const std::uint8_t* p = PixelAddress(x, y);
    if (!p)
        return CLR_INVALID;
    return RGB(p[2], p[1], p[0]);
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    RequireBound();
    if (surface_.Scale != 1.0)
        Fill({surface_, clip_}, DeviceX(x), DeviceY(y), DeviceX(i64{x} + 1), DeviceY(i64{y} + 1), ColorToRGB(color));
    else if (std::uint8_t* p = PixelAddress(x, y))
        Put(p, ColorToRGB(color));
    Changed();
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic)
{
    RequireBound();
    // OnChange is left to the graphic, which draws back through this canvas; TBitmap does so by
    // way of StretchSurface.
    if (graphic && !graphic->Empty())
        graphic->Draw(*this, Rect(x, y, Saturate(i64{x} + graphic->Width()), Saturate(i64{y} + graphic->Height())));
}

void TCanvas::StretchDraw(const TRect& dest, const TGraphic* graphic)
{
    RequireBound();
    if (graphic && !graphic->Empty())
        graphic->Draw(*this, dest);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect)
{
    // The source is checked as well, because its surface, origin and scale are read here. It may
    // be this same canvas.
    source.RequireBound();
    Blit(dest, source.surface_, sourceRect, source.origin_, source.surface_.Scale, nullptr);
}

void TCanvas::StretchSurface(const TRect& dest, const TSurface& source, const TRect& sourceRect,
                             const std::uint32_t* transparentRgb)
{
    // The source rectangle is in the source's own pixels, hence the zero origin and scale 1.0.
    Blit(dest, source, sourceRect, {}, 1.0, transparentRgb);
}

namespace {

// One copy in surface pixels. Both rectangles are made ascending; a side whose extents
// disagree in direction is mirrored. x0..x1 and y0..y1 are the destination clipped.
struct TBlitSpans {
    i64 dl, dt, dw, dh;
    i64 sl, st, sr, sb, sw, sh;
    bool mirrorX, mirrorY;
    i64 x0, x1, y0, y1;
};

TBlitSpans OrderSpans(i64 dl, i64 dr, i64 dt, i64 db, i64 sl, i64 sr, i64 st, i64 sb, const TRect& clip)
{
    TBlitSpans g{};
    g.mirrorX = (dr < dl) != (sr < sl);
    g.mirrorY = (db < dt) != (sb < st);
    if (dr < dl)
        std::swap(dl, dr);
    if (db < dt)
        std::swap(dt, db);
    if (sr < sl)
        std::swap(sl, sr);
    if (sb < st)
        std::swap(st, sb);
    g.dl = dl;
    g.dt = dt;
    g.dw = dr - dl;
    g.dh = db - dt;
    g.sl = sl;
    g.st = st;
    g.sr = sr;
    g.sb = sb;
    g.sw = sr - sl;
    g.sh = sb - st;
    g.x0 = std::max<i64>(dl, clip.Left);
    g.x1 = std::min<i64>(dr, clip.Right);
    g.y0 = std::max<i64>(dt, clip.Top);
    g.y1 = std::min<i64>(db, clip.Bottom);
    return g;
}

bool NothingToCopy(const TBlitSpans& g, const TSurface& source)
{
    return g.dw == 0 || g.dh == 0 || g.sw == 0 || g.sh == 0 || g.x0 >= g.x1 || g.y0 >= g.y1 || source.Width <= 0 ||
           source.Height <= 0;
}

// Reading from the memory being written (scrolling within one surface) must see the
// source as it was: from becomes a copy, held in copy, of the part of the source that
// can be read, and the source spans move with it. False when no part can be read.
bool DetachFromTarget(const TSurface& source, const TSurface& target, TBlitSpans& g, TSurface& from,
                      std::vector<std::uint8_t>& copy)
{
    from = source;
    std::uintptr_t fromLow, fromHigh, toLow, toHigh;
    MemoryRange(source, fromLow, fromHigh);
    MemoryRange(target, toLow, toHigh);
    if (!(fromLow < toHigh && toLow < fromHigh))
        return true;
    i64 cl = std::clamp<i64>(g.sl, 0, source.Width), cr = std::clamp<i64>(g.sr, 0, source.Width);
    i64 ct = std::clamp<i64>(g.st, 0, source.Height), cb = std::clamp<i64>(g.sb, 0, source.Height);
    if (cl >= cr || ct >= cb)
        return false;
    copy.resize(static_cast<std::size_t>((cr - cl) * (cb - ct) * 4));
    for (i64 y = ct; y < cb; ++y)
        std::memcpy(&copy[static_cast<std::size_t>((y - ct) * (cr - cl) * 4)], At(source, cl, y),
                    static_cast<std::size_t>((cr - cl) * 4));
    from = {copy.data(), static_cast<int>(cr - cl), static_cast<int>(cb - ct),
            static_cast<std::ptrdiff_t>((cr - cl) * 4)};
    g.sl -= cl;
    g.st -= ct;
    return true;
}

// Each destination pixel blended from its four nearest source pixels; only pixels inside
// the source surface are read.
void BlendFourNearest(const TSurface& to, const TSurface& from, const TBlitSpans& g)
{
    const i64 lowX = std::max<i64>(g.sl, 0), highX = std::min<i64>(g.sr, from.Width);
    const i64 lowY = std::max<i64>(g.st, 0), highY = std::min<i64>(g.sb, from.Height);
    if (lowX >= highX || lowY >= highY)
        return;
    for (i64 y = g.y0; y < g.y1; ++y) {
        i64 ly;
        double wy;
        Sample(y - g.dt, g.dh, g.sh, g.mirrorY, ly, wy);
        const i64 r0 = std::clamp<i64>(g.st + ly, lowY, highY - 1),
                  r1 = std::clamp<i64>(g.st + ly + 1, lowY, highY - 1);
        for (i64 x = g.x0; x < g.x1; ++x) {
            i64 lx;
            double wx;
            Sample(x - g.dl, g.dw, g.sw, g.mirrorX, lx, wx);
            const i64 c0 = std::clamp<i64>(g.sl + lx, lowX, highX - 1),
                      c1 = std::clamp<i64>(g.sl + lx + 1, lowX, highX - 1);
            const std::uint8_t *a = At(from, c0, r0), *b = At(from, c1, r0), *c = At(from, c0, r1),
                               *d = At(from, c1, r1);
            std::uint8_t* out = At(to, x, y);
            for (int k = 0; k < 3; ++k) {
                const double top = a[k] + (b[k] - a[k]) * wx, bottom = c[k] + (d[k] - c[k]) * wx;
                out[k] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * wy));
            }
            out[3] = 0;
        }
    }
}

// Each destination pixel from its nearest source pixel, whole rows at once where nothing
// is scaled, mirrored or skipped; source pixels outside the source surface, and those of
// the transparent colour, leave the destination as it is.
void CopyNearest(const TSurface& to, const TSurface& from, const TBlitSpans& g, const std::uint32_t* transparentRgb)
{
    std::vector<i64> columns(static_cast<std::size_t>(g.x1 - g.x0));
    for (i64 x = g.x0; x < g.x1; ++x)
        columns[static_cast<std::size_t>(x - g.x0)] = g.sl + SourceIndex(x - g.dl, g.dw, g.sw, g.mirrorX);
    bool straight = !transparentRgb && g.dw == g.sw && !g.mirrorX;
    for (i64 y = g.y0; y < g.y1; ++y) {
        i64 sy = g.st + SourceIndex(y - g.dt, g.dh, g.sh, g.mirrorY);
        if (sy < 0 || sy >= from.Height)
            continue;
        if (straight) {
            i64 a = std::max<i64>(g.x0, g.dl - g.sl), b = std::min<i64>(g.x1, g.dl - g.sl + from.Width);
            if (a < b)
                std::memcpy(At(to, a, y), At(from, a - g.dl + g.sl, sy), static_cast<std::size_t>((b - a) * 4));
            continue;
        }
        for (i64 x = g.x0; x < g.x1; ++x) {
            i64 sx = columns[static_cast<std::size_t>(x - g.x0)];
            if (sx < 0 || sx >= from.Width)
                continue;
            const std::uint8_t* s = At(from, sx, sy);
            if (transparentRgb && RGB(s[2], s[1], s[0]) == static_cast<TColor>(*transparentRgb & 0xFFFFFF))
                continue;
            std::memcpy(At(to, x, y), s, 4);
        }
    }
}

} // namespace

void TCanvas::Blit(const TRect& dest, const TSurface& source, const TRect& sourceRect, TPoint sourceOrigin,
                   double sourceScale, const std::uint32_t* transparentRgb)
{
    RequireBound();
    // Extents as signed 64-bit values: the rectangles may be mirrored and far out of range.
    TBlitSpans g = OrderSpans(DeviceX(dest.Left), DeviceX(dest.Right), DeviceY(dest.Top), DeviceY(dest.Bottom),
                              Scaled(i64{sourceRect.Left} + sourceOrigin.X, sourceScale),
                              Scaled(i64{sourceRect.Right} + sourceOrigin.X, sourceScale),
                              Scaled(i64{sourceRect.Top} + sourceOrigin.Y, sourceScale),
                              Scaled(i64{sourceRect.Bottom} + sourceOrigin.Y, sourceScale), clip_);
    TSurface from;
    std::vector<std::uint8_t> copy;
    if (!NothingToCopy(g, source) && DetachFromTarget(source, surface_, g, from, copy)) {
        // On a scaled surface a picture drawn at another size is blended rather than
        // repeated: a photograph stays smooth.
        if (surface_.Scale != 1.0 && !transparentRgb && (g.dw != g.sw || g.dh != g.sh))
            BlendFourNearest(surface_, from, g);
        else
            CopyNearest(surface_, from, g, transparentRgb);
    }
    Changed();
}

void TCanvas::RequireBound() const
{
    if (!bound_)
        throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::Changed()
{
    if (onChange_)
        onChange_(this);
}
