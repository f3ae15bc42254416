#include "framework/classes/Exception.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Pen.h"
#include "framework/graphics/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t sentinel = 0xAB;
constexpr TColor sentinelColor = RGB(sentinel, sentinel, sentinel);

// Pixel memory with padding at the end of each row and a guard row above and below, all
// filled with a sentinel, so that a stray write anywhere shows.
struct Memory {
    int width, height;
    std::ptrdiff_t stride;
    std::vector<std::uint8_t> bytes;

    Memory(int w, int h)
        : width(w), height(h), stride((w + 3) * 4), bytes(static_cast<std::size_t>((h + 2) * stride), sentinel)
    {}

    TSurface Surface() { return {bytes.data() + stride, width, height, stride}; }
    std::uint8_t* At(int x, int y) { return bytes.data() + (y + 1) * stride + x * 4; }
    TColor Color(int x, int y) { return RGB(At(x, y)[2], At(x, y)[1], At(x, y)[0]); }

    // Everything outside the rectangle still holds the sentinel.
    bool UntouchedOutside(const TRect& inside)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::ptrdiff_t row = static_cast<std::ptrdiff_t>(i) / stride - 1;
            std::ptrdiff_t column = static_cast<std::ptrdiff_t>(i) % stride / 4;
            bool in = row >= inside.Top && row < inside.Bottom && column >= inside.Left && column < inside.Right &&
                      column < width;
            if (!in && bytes[i] != sentinel)
                return false;
        }
        return true;
    }
};

struct Painter {
    Memory memory;
    TCanvas canvas;

    Painter(int w, int h, TPoint origin = {}, TRect clip = Rect(0, 0, INT_MAX, INT_MAX)) : memory(w, h)
    {
        canvas.Bind(memory.Surface(), origin, clip);
    }
};

TEST(Canvas, originAndClipMapCanvasCoordinatesOntoTheSurface)
{
    Painter p(20, 20, {5, 3}, Rect(4, 4, 12, 10));
    EXPECT_EQ(p.canvas.ClipRect(), Rect(-1, 1, 7, 7));
    EXPECT_EQ(p.canvas.PixelAddress(0, 1), p.memory.At(5, 4));
    EXPECT_EQ(p.canvas.PixelAddress(0, 0), nullptr) << "surface row 3 is above the clip";

    p.canvas.Brush()->SetColor(clRed);
    p.canvas.FillRect(Rect(-100, -100, 100, 100));
    EXPECT_TRUE(p.memory.UntouchedOutside(Rect(4, 4, 12, 10)));
    EXPECT_EQ(p.memory.Color(4, 4), clRed);
    EXPECT_EQ(p.memory.Color(11, 9), clRed);
    EXPECT_EQ(p.memory.At(11, 9)[3], 0) << "painted pixels have the fourth byte 0";

    p.canvas.Bind(p.memory.Surface(), {}, Rect(-5, -5, 100, 8));
    EXPECT_EQ(p.canvas.ClipRect(), Rect(0, 0, 20, 8)) << "the clip never extends beyond the surface";
}

TEST(Canvas, outOfRangeCoordinatesNeverReachMemoryOutsideTheClip)
{
    const TRect clip = Rect(2, 3, 9, 8);
    struct Case {
        const char* name;
        std::function<void(TCanvas&)> draw;
    };
    const Case cases[] = {
        {"FillRect", [](TCanvas& c) { c.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)); }},
        {"FrameRect", [](TCanvas& c) { c.FrameRect(Rect(INT_MIN, -2, INT_MAX, 20)); }},
        {"Rectangle", [](TCanvas& c) { c.Rectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }},
        {"Rectangle dashed",
         [](TCanvas& c) {
             c.Pen()->SetStyle(psDash);
             c.Rectangle(INT_MIN, 4, INT_MAX, 6);
         }},
        {"LineTo diagonal",
         [](TCanvas& c) {
             c.MoveTo(INT_MIN, INT_MIN);
             c.LineTo(INT_MAX, INT_MAX);
         }},
        {"LineTo steep",
         [](TCanvas& c) {
             c.MoveTo(INT_MAX, INT_MIN);
             c.LineTo(INT_MIN + 7, INT_MAX);
         }},
        {"LineTo wide pen",
         [](TCanvas& c) {
             c.Pen()->SetWidth(5);
             c.MoveTo(INT_MIN, 4);
             c.LineTo(INT_MAX, 5);
         }},
        {"SetPixels",
         [](TCanvas& c) {
             c.SetPixels(INT_MAX, INT_MIN, clRed);
             c.SetPixels(-4, 9, clRed);
         }},
        {"CopyRect",
         [](TCanvas& c) { c.CopyRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), c, Rect(INT_MAX, 0, INT_MIN, 5)); }},
        {"Draw",
         [](TCanvas& c) {
             TBitmap b;
             b.SetSize(3, 3);
             c.Draw(INT_MAX - 1, INT_MIN, &b);
             c.Draw(-2, 2, &b);
         }},
    };
    for (const Case& c : cases) {
        Painter p(12, 10, {-3, 4}, clip);
        p.canvas.Brush()->SetColor(clBlue);
        c.draw(p.canvas);
        EXPECT_TRUE(p.memory.UntouchedOutside(clip)) << c.name;
    }

    Painter p(12, 10, {-3, 4}, clip);
    p.canvas.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(p.memory.Color(2, 3), clWhite);
    EXPECT_EQ(p.memory.Color(8, 7), clWhite);
    EXPECT_EQ(p.canvas.Pixels(INT_MIN, 0), CLR_INVALID);
    EXPECT_EQ(p.canvas.Pixels(INT_MAX, INT_MAX), CLR_INVALID);

    // An origin at the end of the range: the clip in canvas coordinates saturates.
    Painter far(4, 4, {INT_MIN, INT_MAX});
    EXPECT_EQ(far.canvas.ClipRect(), Rect(INT_MAX, INT_MIN + 1, INT_MAX, INT_MIN + 5));
    far.canvas.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_TRUE(far.memory.UntouchedOutside({}));
}

TEST(Canvas, lineExcludesItsEndPointAndMovesThePen)
{
    Painter p(8, 4);
    p.canvas.MoveTo(0, 0);
    p.canvas.LineTo(5, 2);
    EXPECT_EQ(p.canvas.PenPos(), (TPoint{5, 2}));
    const TPoint expected[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    for (TPoint pt : expected)
        EXPECT_EQ(p.memory.Color(pt.X, pt.Y), clBlack) << pt.X << "," << pt.Y;
    EXPECT_EQ(p.memory.Color(5, 2), sentinelColor);
    int drawn = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            drawn += p.memory.Color(x, y) == clBlack;
    EXPECT_EQ(drawn, 5);
}

// A line clipped to a small window must light exactly the pixels the whole line lights
// there, including where the dash pattern falls.
TEST(Canvas, clippedLineKeepsThePixelsOfTheWholeLine)
{
    struct Case {
        TPoint from, to;
        TPenStyle style;
    };
    const Case cases[] = {
        {{-190, -170}, {190, 150}, psSolid}, {{-190, 37}, {185, -41}, psDash}, {{13, -195}, {-17, 190}, psDot},
        {{-150, -150}, {150, 150}, psDash},  {{190, 3}, {-190, 3}, psDash},    {{-2, 180}, {-2, -180}, psSolid},
        {{-199, -60}, {199, 61}, psSolid},
    };
    const TRect window = Rect(-12, -9, 17, 14); // canvas coordinates
    for (const Case& c : cases) {
        Painter whole(400, 400, {200, 200});
        Painter clipped(400, 400, {200, 200},
                        Rect(200 + window.Left, 200 + window.Top, 200 + window.Right, 200 + window.Bottom));
        for (Painter* p : {&whole, &clipped}) {
            p->canvas.Brush()->SetStyle(bsClear);
            p->canvas.Pen()->SetStyle(c.style);
            p->canvas.MoveTo(c.from.X, c.from.Y);
            p->canvas.LineTo(c.to.X, c.to.Y);
        }
        int lit = 0;
        for (int y = window.Top; y < window.Bottom; ++y)
            for (int x = window.Left; x < window.Right; ++x) {
                ASSERT_EQ(clipped.memory.Color(200 + x, 200 + y), whole.memory.Color(200 + x, 200 + y))
                    << "line " << c.from.X << "," << c.from.Y << " at " << x << "," << y;
                lit += whole.memory.Color(200 + x, 200 + y) == clBlack;
            }
        EXPECT_GT(lit, 0) << "the line crosses the window";
    }
}

TEST(Canvas, rectangleOutlinesTheEdgePixelsAndFillsTheInside)
{
    Painter p(8, 7);
    p.canvas.Pen()->SetColor(clRed);
    p.canvas.Brush()->SetColor(clBtnFace);
    p.canvas.Rectangle(1, 1, 6, 5);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 1 && x < 6 && y >= 1 && y < 5;
            bool edge = inside && (x == 1 || x == 5 || y == 1 || y == 4);
            TColor expected = !inside ? sentinelColor : edge ? clRed : RGB(240, 240, 240);
            EXPECT_EQ(p.memory.Color(x, y), expected) << x << "," << y;
        }
}

// The outline visited clockwise from the top-left corner, as the dash pattern runs.
std::vector<TPoint> OutlinePath(const TRect& r)
{
    std::vector<TPoint> path;
    for (int x = r.Left; x < r.Right; ++x)
        path.push_back({x, r.Top});
    for (int y = r.Top + 1; y < r.Bottom; ++y)
        path.push_back({r.Right - 1, y});
    for (int x = r.Right - 2; x >= r.Left; --x)
        path.push_back({x, r.Bottom - 1});
    for (int y = r.Bottom - 2; y > r.Top; --y)
        path.push_back({r.Left, y});
    return path;
}

TEST(Canvas, dashedOutlineFollowsItsPatternAroundTheRectangle)
{
    struct Case {
        TPenStyle style;
        int period, on;
        TBrushStyle brush;
    };
    const Case cases[] = {{psDash, 24, 18, bsClear}, {psDot, 6, 3, bsClear}, {psDash, 24, 18, bsSolid}};
    const TRect r = Rect(0, 0, 40, 10);
    for (const Case& c : cases) {
        Painter p(42, 12);
        p.canvas.Pen()->SetStyle(c.style);
        p.canvas.Pen()->SetColor(clNavy);
        p.canvas.Brush()->SetStyle(c.brush);
        p.canvas.Brush()->SetColor(clYellow);
        p.canvas.Rectangle(r);
        // Gaps show the brush in opaque mode and stay untouched with a clear brush.
        TColor gap = c.brush == bsSolid ? clYellow : sentinelColor;
        std::vector<TPoint> path = OutlinePath(r);
        for (std::size_t i = 0; i < path.size(); ++i)
            ASSERT_EQ(p.memory.Color(path[i].X, path[i].Y), int(i % c.period) < c.on ? clNavy : gap)
                << "style " << c.style << " path index " << i;
        EXPECT_EQ(p.memory.Color(5, 5), c.brush == bsSolid ? clYellow : sentinelColor);
        EXPECT_TRUE(p.memory.UntouchedOutside(r));
    }
}

TEST(Canvas, clearPenFillsOnePixelLessLikeThePlatform)
{
    Painter p(8, 8);
    p.canvas.Pen()->SetStyle(psClear);
    p.canvas.Brush()->SetColor(clGreen);
    p.canvas.Rectangle(1, 1, 6, 5);
    EXPECT_TRUE(p.memory.UntouchedOutside(Rect(1, 1, 5, 4)));
    EXPECT_EQ(p.memory.Color(1, 1), clGreen);
    EXPECT_EQ(p.memory.Color(4, 3), clGreen);
}

TEST(Canvas, frameAndFillUseTheBrushAndClearBrushPaintsNothing)
{
    Painter p(8, 8);
    p.canvas.Brush()->SetColor(clMaroon);
    p.canvas.FrameRect(Rect(1, 1, 5, 4));
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(p.memory.Color(x, y), (x == 1 || x == 4 || y == 1 || y == 3) ? clMaroon : sentinelColor);

    Painter clear(8, 8);
    clear.canvas.Brush()->SetStyle(bsClear);
    clear.canvas.FillRect(Rect(0, 0, 8, 8));
    clear.canvas.FrameRect(Rect(0, 0, 8, 8));
    EXPECT_TRUE(clear.memory.UntouchedOutside({}));
}

TEST(Canvas, widePenIsCentredOnThePath)
{
    Painter p(10, 10);
    p.canvas.Pen()->SetWidth(3);
    p.canvas.Pen()->SetStyle(psDash); // wide pens draw solid
    p.canvas.MoveTo(2, 5);
    p.canvas.LineTo(8, 5);
    EXPECT_TRUE(p.memory.UntouchedOutside(Rect(1, 4, 9, 7)));
    for (int y = 4; y < 7; ++y)
        for (int x = 1; x < 9; ++x)
            EXPECT_EQ(p.memory.Color(x, y), clBlack) << x << "," << y;
}

TEST(Canvas, pixelsResolveSystemColoursAndIgnoreTheClipOutside)
{
    Painter p(6, 6, {1, 1}, Rect(1, 1, 4, 4));
    p.canvas.SetPixels(0, 0, clHighlight);
    EXPECT_EQ(p.canvas.Pixels(0, 0), RGB(0, 120, 215));
    std::uint8_t expected[4] = {215, 120, 0, 0};
    EXPECT_EQ(std::memcmp(p.memory.At(1, 1), expected, 4), 0);
    p.canvas.SetPixels(3, 0, clRed);
    EXPECT_EQ(p.canvas.Pixels(3, 0), CLR_INVALID);
    EXPECT_TRUE(p.memory.UntouchedOutside(Rect(1, 1, 2, 2)));
}

void FillPattern(Memory& m)
{
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            for (int i = 0; i < 4; ++i)
                m.At(x, y)[i] = static_cast<std::uint8_t>(x * 16 + y * 4 + i + 1);
}

TEST(Canvas, copyRectOfEqualSizeCopiesAllFourBytesExactly)
{
    Painter source(10, 8, {-1, 0});
    FillPattern(source.memory);
    Painter dest(12, 12);
    dest.canvas.CopyRect(Bounds(3, 4, 7, 5), source.canvas, Bounds(2, 1, 7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(std::memcmp(dest.memory.At(3 + x, 4 + y), source.memory.At(1 + x, 1 + y), 4), 0) << x << "," << y;
    EXPECT_TRUE(dest.memory.UntouchedOutside(Bounds(3, 4, 7, 5)));
}

TEST(Canvas, copyRectScalesByNearestNeighbourAndMirrors)
{
    Painter source(4, 2);
    FillPattern(source.memory);
    struct Case {
        const char* name;
        TRect dest, src;
        std::vector<TPoint> expected; // source pixel for each dest pixel, row by row
    };
    const Case cases[] = {
        {"2x2 up to 4x4",
         Rect(0, 0, 4, 4),
         Rect(0, 0, 2, 2),
         {{0, 0},
          {0, 0},
          {1, 0},
          {1, 0},
          {0, 0},
          {0, 0},
          {1, 0},
          {1, 0},
          {0, 1},
          {0, 1},
          {1, 1},
          {1, 1},
          {0, 1},
          {0, 1},
          {1, 1},
          {1, 1}}},
        {"4 down to 2 samples the centres", Rect(0, 0, 2, 1), Rect(0, 1, 4, 2), {{1, 1}, {3, 1}}},
        {"4 up to 6", Rect(0, 0, 6, 1), Rect(0, 0, 4, 1), {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}}},
        {"mirrored", Rect(4, 0, 0, 1), Rect(0, 0, 4, 1), {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"flipped", Rect(0, 2, 1, 0), Rect(2, 0, 3, 2), {{2, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        Painter dest(6, 4);
        dest.canvas.CopyRect(c.dest, source.canvas, c.src);
        int w = std::abs(c.dest.Width());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
            TPoint s = c.expected[i];
            EXPECT_EQ(std::memcmp(dest.memory.At(x, y), source.memory.At(s.X, s.Y), 4), 0)
                << c.name << " at " << x << "," << y;
        }
    }
}

TEST(Canvas, copyRectWithinOneSurfaceReadsTheSourceAsItWas)
{
    Painter p(8, 4);
    FillPattern(p.memory);
    Memory before = p.memory;
    p.canvas.CopyRect(Rect(1, 1, 8, 4), p.canvas, Rect(0, 0, 7, 3)); // scroll down and right
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 8; ++x)
            ASSERT_EQ(std::memcmp(p.memory.At(x, y), before.At(x - 1, y - 1), 4), 0) << x << "," << y;
}

TEST(Canvas, copyRectLeavesPixelsWhoseSourceIsOffTheSurface)
{
    Painter source(3, 3);
    FillPattern(source.memory);
    Painter dest(5, 5);
    dest.canvas.CopyRect(Rect(0, 0, 5, 5), source.canvas, Rect(-2, -2, 3, 3));
    EXPECT_TRUE(dest.memory.UntouchedOutside(Rect(2, 2, 5, 5)));
    EXPECT_EQ(std::memcmp(dest.memory.At(2, 2), source.memory.At(0, 0), 4), 0);
    EXPECT_EQ(std::memcmp(dest.memory.At(4, 4), source.memory.At(2, 2), 4), 0);
}

TEST(Canvas, scaledSurfaceLandsEveryEdgeOnTheNearestDevicePixel)
{
    Memory m(30, 12);
    TSurface surface = m.Surface();
    surface.Scale = 1.5;
    TCanvas canvas;
    canvas.Bind(surface, {1, 0}, Rect(0, 0, 20, 8));
    EXPECT_EQ(canvas.ClipRect(), Rect(-1, 0, 19, 8));
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 3, 2)); // surface units 1..4 and 0..2: device 2..6 and 0..3
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(3, 0, 5, 2)); // 4..6: device 6..9, meeting the first without a gap
    for (int x = 2; x < 9; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(m.Color(x, y), x < 6 ? clRed : clBlue) << x << "," << y;
    EXPECT_TRUE(m.UntouchedOutside(Rect(2, 0, 9, 3)));

    // One unit at surface unit 11: device 16.5 to 18 rounds to column 17 alone, rows 6 and 7.
    canvas.SetPixels(10, 4, clLime);
    EXPECT_EQ(m.Color(17, 6), clLime);
    EXPECT_EQ(m.Color(17, 7), clLime);
    EXPECT_EQ(m.Color(16, 6), sentinelColor);
    EXPECT_EQ(m.Color(18, 6), sentinelColor);
    EXPECT_EQ(canvas.Pixels(10, 4), clLime);
}

TEST(Canvas, scaledSurfaceDrawsAPictureAtAnotherSizeSmoothly)
{
    TBitmap picture;
    picture.SetSize(2, 1);
    picture.Canvas()->SetPixels(0, 0, clBlack);
    picture.Canvas()->SetPixels(1, 0, clWhite);
    struct Case {
        double Scale;
        TRect Dest;
        std::vector<int> Red;
    };
    // Four device pixels from two either way: repeated at scale 1, blended at pixel centres
    // on a scaled surface.
    const Case cases[] = {{1.0, Rect(0, 0, 4, 1), {0, 0, 255, 255}}, {2.0, Rect(0, 0, 2, 1), {0, 64, 191, 255}}};
    for (const Case& c : cases) {
        Memory m(4, 2);
        TSurface surface = m.Surface();
        surface.Scale = c.Scale;
        TCanvas canvas;
        canvas.Bind(surface);
        canvas.StretchDraw(c.Dest, &picture);
        std::vector<int> red;
        for (int x = 0; x < 4; ++x)
            red.push_back(GetRValue(m.Color(x, 0)));
        EXPECT_EQ(red, c.Red) << "scale " << c.Scale;
    }
}

TEST(Canvas, unboundCanvasRefusesToDraw)
{
    TCanvas canvas;
    EXPECT_FALSE(canvas.Bound());
    EXPECT_EQ(canvas.ClipRect(), TRect{});
    EXPECT_EQ(canvas.PixelAddress(0, 0), nullptr);
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    EXPECT_THROW(canvas.LineTo(3, 3), EInvalidOperation);
    EXPECT_THROW(canvas.Pixels(0, 0), EInvalidOperation);

    Painter p(2, 2);
    EXPECT_THROW(p.canvas.CopyRect(Rect(0, 0, 1, 1), canvas, Rect(0, 0, 1, 1)), EInvalidOperation);
    p.canvas.Unbind();
    EXPECT_FALSE(p.canvas.Bound());
    EXPECT_THROW(p.canvas.Rectangle(0, 0, 1, 1), EInvalidOperation);

    TSurface broken{nullptr, 4, 4, 16};
    EXPECT_THROW(canvas.Bind(broken), EInvalidOperation);
    TSurface shortStride{p.memory.Surface().Bits, 2, 2, 4};
    EXPECT_THROW(canvas.Bind(shortStride), EInvalidOperation);
}

// Without a screen the model measures text by a fixed cell scaled with the font's
// height, which a layout may set to anything: the size grows with it and saturates.
TEST(Canvas, textOfHugeFontsMeasuresHugeInsteadOfWrapping)
{
    const int heights[] = {-13, -1000000, -1000000000, INT_MIN + 1, INT_MIN, 1000000000, INT_MAX};
    for (int height : heights) {
        SCOPED_TRACE(height);
        TCanvas canvas;
        canvas.Font()->SetHeight(height);
        const std::int64_t pixels = height < 0 ? -std::int64_t{height} : height;
        const TPoint one = canvas.TextExtent("M"), two = canvas.TextExtent("MM");
        EXPECT_GE(one.X, 1);
        EXPECT_GE(two.X, one.X);
        EXPECT_GE(std::int64_t{one.Y}, std::min<std::int64_t>(pixels * 12 / 13, INT_MAX));

        TRect r = Rect(100, 100, 200, 200);
        canvas.DrawText("M\nM", r, DT_CALCRECT);
        EXPECT_GE(r.Right, 100 + one.X / 2) << "no wrap past INT_MAX";
        EXPECT_GE(r.Bottom, 100 + one.Y / 2);
    }
}

TEST(Canvas, onChangeFollowsEveryDrawingOperation)
{
    Painter p(4, 4);
    int changes = 0;
    p.canvas.SetOnChange(TNotifyEvent::FromFunction([&](TObject* sender) {
        EXPECT_EQ(sender, &p.canvas);
        ++changes;
    }));
    p.canvas.FillRect(Rect(0, 0, 2, 2));
    p.canvas.Rectangle(0, 0, 3, 3);
    p.canvas.LineTo(3, 3);
    p.canvas.SetPixels(1, 1, clRed);
    p.canvas.CopyRect(Rect(0, 0, 1, 1), p.canvas, Rect(1, 1, 2, 2));
    EXPECT_EQ(changes, 5);
}

} // namespace
