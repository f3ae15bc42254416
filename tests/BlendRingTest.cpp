#include "SetupCtrls/BlendRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using BlendRingDetail::Isa;

namespace {

constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr std::uint32_t kYellow = 0x0000FFFF;
constexpr std::uint32_t kRed = 0x000000FF;

struct Kind {
    std::uint32_t color;
    float alpha;
};

// The tints and strengths the controls use; an arbitrary tint so every
// channel sees one other than 0 and 255; and a disc weight of exactly 0.125
// (0.16f * 0.78125f), whose many exact ties must go to even.
const Kind kKinds[] = {
    {kBlue, 0.25f}, {kBlue, 1.0f}, {kBlue, 0.5f}, {kYellow, 0.5f},    {kYellow, 1.0f},  {kYellow, 0.75f},
    {kRed, 0.5f},   {kRed, 1.0f},  {kRed, 0.75f}, {0x0080C040, 0.3f}, {kRed, 0.78125f},
};

std::string Describe(const Kind& kind, bool whiteCore)
{
    char text[64];
    std::snprintf(text, sizeof text, "color %06X alpha %g%s", unsigned(kind.color), double(kind.alpha),
                  whiteCore ? " white core" : "");
    return text;
}

using BlendFn = std::function<void(std::uint8_t*, std::ptrdiff_t, int, int, float, std::uint32_t, bool)>;

struct Impl {
    std::string name;
    BlendFn run;
};

const char* IsaName(Isa isa)
{
    switch (isa) {
    case Isa::Scalar: return "scalar";
    case Isa::Sse2: return "sse2";
    case Isa::Avx2: return "avx2";
    }
    return "?";
}

// Every instruction-set variant of the fast path this machine can run.
std::vector<Impl> IsaImpls()
{
    std::vector<Impl> impls;
    for (Isa isa : {Isa::Scalar, Isa::Sse2, Isa::Avx2}) {
        if (!BlendRingDetail::IsSupported(isa))
            continue;
        impls.push_back(
            {IsaName(isa), [isa](std::uint8_t* p, std::ptrdiff_t s, int mx, int my, float a, std::uint32_t c, bool w) {
                 BlendRingDetail::BlendRingRowsWith(isa, p, s, mx, my, a, c, w);
             }});
    }
    return impls;
}

// The same plus the dispatching entry point.
std::vector<Impl> FastImpls()
{
    std::vector<Impl> impls{{"BlendRingRows", BlendRingRows}};
    for (Impl& impl : IsaImpls())
        impls.push_back(std::move(impl));
    return impls;
}

std::vector<Impl> AllImpls()
{
    std::vector<Impl> impls{{"reference", BlendRingReference}};
    for (Impl& impl : FastImpls())
        impls.push_back(std::move(impl));
    return impls;
}

// A picture in its own buffer; padding bytes after each row and bottom-up
// row order (negative stride) let the tests check that only the picture is
// touched and that the stride is honoured.
class Picture {
public:
    Picture(int width, int height, int padding = 0, bool bottomUp = false)
        : width_(width), height_(height), pitch_(4 * std::ptrdiff_t(width) + padding),
          bytes_(std::size_t(pitch_ * std::max(height, 1)), 0), bottomUp_(bottomUp)
    {}

    int MaxX() const { return width_ - 1; }
    int MaxY() const { return height_ - 1; }
    std::ptrdiff_t Stride() const { return bottomUp_ ? -pitch_ : pitch_; }
    std::uint8_t* FirstRow() { return bytes_.data() + (bottomUp_ ? pitch_ * (height_ - 1) : 0); }
    const std::uint8_t* Pixel(int x, int y) const
    {
        return bytes_.data() + (bottomUp_ ? pitch_ * (height_ - 1 - y) : pitch_ * y) + 4 * x;
    }
    std::uint8_t* Pixel(int x, int y) { return const_cast<std::uint8_t*>(std::as_const(*this).Pixel(x, y)); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void FillRandom(std::uint32_t seed)
    {
        std::mt19937 gen(seed);
        for (std::uint8_t& b : bytes_)
            b = std::uint8_t(gen());
    }
    void Fill(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t fourth)
    {
        for (std::size_t i = 0; i + 3 < bytes_.size(); i += 4) {
            bytes_[i] = b;
            bytes_[i + 1] = g;
            bytes_[i + 2] = r;
            bytes_[i + 3] = fourth;
        }
    }

    void Blend(const BlendFn& fn, const Kind& kind, bool whiteCore)
    {
        fn(FirstRow(), Stride(), MaxX(), MaxY(), kind.alpha, kind.color, whiteCore);
    }

private:
    int width_, height_;
    std::ptrdiff_t pitch_;
    std::vector<std::uint8_t> bytes_;
    bool bottomUp_;
};

// Names the first differing byte by pixel and channel (or as padding).
::testing::AssertionResult SameBytes(const Picture& expected, const Picture& actual)
{
    const auto& a = expected.Bytes();
    const auto& b = actual.Bytes();
    if (a == b)
        return ::testing::AssertionSuccess();
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "buffer sizes differ";
    for (int y = 0; y <= expected.MaxY(); ++y)
        for (int x = 0; x <= expected.MaxX(); ++x)
            for (int c = 0; c < 4; ++c)
                if (expected.Pixel(x, y)[c] != actual.Pixel(x, y)[c])
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") byte " << c << ": expected "
                           << int(expected.Pixel(x, y)[c]) << ", got " << int(actual.Pixel(x, y)[c]);
    return ::testing::AssertionFailure() << "bytes outside the picture changed";
}

// Distance from the centre in units of the half axes, in double: only for
// telling clearly-inside from clearly-outside pixels, away from the edges.
double Radius(int x, int y, int maxX, int maxY)
{
    const double u = 2.0 * x / maxX - 1.0;
    const double v = 2.0 * y / maxY - 1.0;
    return std::sqrt(u * u + v * v);
}

TEST(BlendRing, workedPixels)
{
    struct Case {
        int x, y;
        std::uint32_t color;
        float alpha;
        bool whiteCore;
        std::uint8_t background[3];
        std::uint8_t b, g, r, fourth;
    };
    // On 65 x 65 pictures of one colour with fourth byte 0x5A.
    const Case cases[] = {
        {60, 32, kYellow, 0.5f, false, {100, 150, 200}, 50, 202, 228, 0x5A}, // ring, k = 0.5: 202.5 -> 202, 227.5 ->
                                                                             // 228
        {60, 32, kYellow, 1.0f, true, {100, 150, 200}, 255, 255, 255, 0x00}, // ring peak turns white
        {32, 32, kYellow, 0.5f, false, {100, 150, 200}, 92, 158, 204, 0x5A}, // inner disc, k = 0.08
        {32, 32, kYellow, 0.5f, true, {100, 150, 200}, 92, 158, 204, 0x5A},  // the disc never turns white
        {60, 32, kBlue, 0.5f, false, {100, 150, 200}, 178, 75, 100, 0x5A},   // tint blue lands in byte 0
        {0, 32, kYellow, 1.0f, true, {100, 150, 200}, 100, 150, 200, 0x5A},  // d = 1 exactly: untouched
        {64, 64, kRed, 1.0f, true, {100, 150, 200}, 100, 150, 200, 0x5A},    // corner
        {32, 32, kRed, 0.78125f, false, {4, 12, 0}, 4, 10, 32, 0x5A},        // disc, k = 0.125: 3.5 -> 4, 10.5 -> 10
    };
    for (const Impl& impl : AllImpls()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(impl.name + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") " +
                         Describe({c.color, c.alpha}, c.whiteCore));
            Picture pic(65, 65);
            pic.Fill(c.background[0], c.background[1], c.background[2], 0x5A);
            pic.Blend(impl.run, {c.color, c.alpha}, c.whiteCore);
            const std::uint8_t* p = pic.Pixel(c.x, c.y);
            EXPECT_EQ(int(p[0]), c.b);
            EXPECT_EQ(int(p[1]), c.g);
            EXPECT_EQ(int(p[2]), c.r);
            EXPECT_EQ(int(p[3]), c.fourth);
        }
    }
}

// u = x*sx - 1, v = y*sy - 1 and d = u*u + v*v are each rounded to float
// once. Each of these pixels comes out one lower (in the first byte; in the
// last two cases also the second) when one step is rounded on its own: x*sx,
// y*sy, the squares, or the sum rounded to double first, which there lands
// on a tie between two floats and goes to even instead of towards the exact
// sum. Expected bytes worked out with exact rational arithmetic; pictures of
// one grey, fourth byte 0x5A.
TEST(BlendRing, positionAndDistanceRoundedOnce)
{
    struct Case {
        const char* step;
        int width, height, x, y;
        Kind kind;
        std::uint8_t grey;
        std::uint8_t b, g, r;
    };
    const Case cases[] = {
        {"x*sx", 19, 17, 3, 4, {kBlue, 0.25f}, 0, 43, 0, 0},
        {"y*sy", 17, 19, 4, 3, {kBlue, 0.25f}, 0, 43, 0, 0},
        {"u*u and v*v", 17, 27, 3, 4, {kBlue, 0.25f}, 21, 53, 18, 18},
        {"u*u + v*v, v*v small", 242, 289, 226, 135, {kRed, 0.753f}, 203, 54, 54, 241},
        {"u*u + v*v, u*u small", 289, 242, 135, 226, {kRed, 0.753f}, 203, 54, 54, 241},
    };
    for (const Impl& impl : AllImpls()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(impl.name + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " at (" +
                         std::to_string(c.x) + ", " + std::to_string(c.y) + "), " + c.step);
            Picture pic(c.width, c.height);
            pic.Fill(c.grey, c.grey, c.grey, 0x5A);
            pic.Blend(impl.run, c.kind, false);
            const std::uint8_t* p = pic.Pixel(c.x, c.y);
            EXPECT_EQ(int(p[0]), c.b);
            EXPECT_EQ(int(p[1]), c.g);
            EXPECT_EQ(int(p[2]), c.r);
            EXPECT_EQ(int(p[3]), 0x5A);
        }
    }
}

// Along the middle row of 65 x 65 the weight steps 0.25, 0.5, 0.75, 1, 0.75,
// 0.5, 0.25 across each side of the ring and is 0.16 over the disc. On a
// background of 10 under red at full strength each weight gives its own
// bytes; blue and green also show ties going to even (7.5 -> 8, 2.5 -> 2).
TEST(BlendRing, middleRowWeights)
{
    struct Level {
        std::uint8_t untinted, red;
    };
    const Level untouched{10, 10}, k25{8, 71}, k50{5, 132}, k75{2, 194}, k100{0, 255}, disc{8, 49};
    std::vector<Level> expected{untouched, k25, k50, k75, k100, k75, k50, k25};
    expected.insert(expected.end(), 49, disc);
    expected.insert(expected.end(), {k25, k50, k75, k100, k75, k50, k25, untouched});
    ASSERT_EQ(expected.size(), 65u);

    for (const Impl& impl : AllImpls()) {
        SCOPED_TRACE(impl.name);
        Picture pic(65, 65);
        pic.Fill(10, 10, 10, 0x33);
        pic.Blend(impl.run, {kRed, 1.0f}, false);
        for (int x = 0; x < 65; ++x) {
            const std::uint8_t* p = pic.Pixel(x, 32);
            EXPECT_EQ(int(p[0]), expected[x].untinted) << "column " << x;
            EXPECT_EQ(int(p[1]), expected[x].untinted) << "column " << x;
            EXPECT_EQ(int(p[2]), expected[x].red) << "column " << x;
            EXPECT_EQ(int(p[3]), 0x33) << "column " << x;
        }
    }
}

// Outside the ellipse nothing changes, the outermost rows and columns included
// (in sizes such as 42 the last row grazes d < 1 with a vanishing weight), and
// without the white core the fourth byte is never changed.
TEST(BlendRing, outsideEllipseAndFourthByteUntouched)
{
    const std::pair<int, int> sizes[] = {{65, 65}, {105, 241}, {42, 42}, {241, 105}, {3, 3}};
    const Kind kinds[] = {{kBlue, 0.25f}, {kYellow, 1.0f}, {kRed, 0.75f}};
    for (const Impl& impl : AllImpls()) {
        for (auto [width, height] : sizes) {
            for (const Kind& kind : kinds) {
                for (bool whiteCore : {false, true}) {
                    SCOPED_TRACE(impl.name + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                                 Describe(kind, whiteCore));
                    Picture before(width, height, 8);
                    before.FillRandom(std::uint32_t(width * 1000 + height));
                    Picture pic = before;
                    pic.Blend(impl.run, kind, whiteCore);

                    int changed = 0;
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            const bool outer = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                            const bool outside = outer || Radius(x, y, width - 1, height - 1) > 1.0 + 1e-6;
                            const int from = outside ? 0 : whiteCore ? 4 : 3;
                            for (int c = from; c < 4; ++c)
                                ASSERT_EQ(pic.Pixel(x, y)[c], before.Pixel(x, y)[c])
                                    << "pixel (" << x << ", " << y << ") byte " << c;
                            changed += std::memcmp(pic.Pixel(x, y), before.Pixel(x, y), 4) != 0;
                        }
                    }
                    EXPECT_GT(changed, (width - 2) * (height - 2) / 2);
                    // Padding after the rows is not the picture.
                    for (int y = 0; y < height; ++y)
                        ASSERT_EQ(std::memcmp(pic.Pixel(0, y) + 4 * width, before.Pixel(0, y) + 4 * width, 8), 0);
                }
            }
        }
    }
}

TEST(BlendRing, picturesWithoutAnAreaAreLeftAlone)
{
    // maxX / maxY of -1 is an empty picture, 0 a single column or row.
    const std::pair<int, int> sizes[] = {{-1, -1}, {-1, 20}, {20, -1}, {0, 0}, {0, 20}, {20, 0}, {0, -1}};
    for (const Impl& impl : AllImpls()) {
        for (auto [maxX, maxY] : sizes) {
            SCOPED_TRACE(impl.name + " maxX " + std::to_string(maxX) + " maxY " + std::to_string(maxY));
            Picture before(21, 21);
            before.FillRandom(7);
            Picture pic = before;
            impl.run(pic.FirstRow(), pic.Stride(), maxX, maxY, 1.0f, kYellow, true);
            EXPECT_TRUE(SameBytes(before, pic));
            if (maxX < 0 || maxY < 0) // nothing to point at
                impl.run(nullptr, 0, maxX, maxY, 1.0f, kYellow, true);
        }
    }
}

// The white core replaces pixels around the ring's middle (|r - 0.875| < 1/16)
// and nowhere else; the inner disc is blended exactly as without it.
TEST(BlendRing, whiteCoreOnlyInRingBand)
{
    const std::pair<int, int> sizes[] = {{105, 241}, {65, 65}};
    for (const Impl& impl : AllImpls()) {
        for (auto [width, height] : sizes) {
            for (const Kind& kind : kKinds) {
                SCOPED_TRACE(impl.name + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                             Describe(kind, true));
                Picture before(width, height);
                before.FillRandom(11);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        before.Pixel(x, y)[3] |= 1; // so a 0 can only come from the white core
                Picture plain = before, bright = before;
                plain.Blend(impl.run, kind, false);
                bright.Blend(impl.run, kind, true);

                int whitened = 0;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const double r = Radius(x, y, width - 1, height - 1);
                        const bool white = bright.Pixel(x, y)[3] == 0;
                        whitened += white;
                        if (r < 0.8125 - 1e-4 || r > 0.9375 + 1e-4) {
                            ASSERT_FALSE(white) << "pixel (" << x << ", " << y << ")";
                        }
                        if (r > 0.8125 + 1e-4 && r < 0.9375 - 1e-4) {
                            ASSERT_TRUE(white) << "pixel (" << x << ", " << y << ")";
                        }
                        if (r < 0.77 - 1e-4) {
                            ASSERT_EQ(std::memcmp(bright.Pixel(x, y), plain.Pixel(x, y), 4), 0)
                                << "disc pixel (" << x << ", " << y << ")";
                        }
                    }
                }
                EXPECT_GT(whitened, 0);
            }
        }
    }
}

void ExpectSameAsReference(int width, int height, int padding, bool bottomUp, std::uint32_t seed,
                           const std::vector<Kind>& kinds)
{
    Picture background(width, height, padding, bottomUp);
    background.FillRandom(seed);
    for (const Kind& kind : kinds) {
        for (bool whiteCore : {false, true}) {
            Picture expected = background;
            expected.Blend(BlendRingReference, kind, whiteCore);
            for (const Impl& impl : IsaImpls()) {
                Picture actual = background;
                actual.Blend(impl.run, kind, whiteCore);
                ASSERT_TRUE(SameBytes(expected, actual))
                    << impl.name << " " << width << "x" << height << " padding " << padding
                    << (bottomUp ? " bottom-up " : " ") << Describe(kind, whiteCore);
            }
        }
    }
}

TEST(BlendRing, controlSizesMatchReference)
{
    const std::vector<Kind> kinds(std::begin(kKinds), std::end(kKinds));
    ExpectSameAsReference(105, 241, 0, false, 1, kinds);
    ExpectSameAsReference(105, 241, 12, true, 2, kinds);
    ExpectSameAsReference(65, 65, 0, false, 3, kinds);
    ExpectSameAsReference(600, 424, 0, false, 4, kinds);
}

// The fast path keeps u*u of each column in a table of 1024 entries; wider
// pictures work it out anew in every row.
TEST(BlendRing, widePicturesMatchReference)
{
    const std::vector<Kind> kinds(std::begin(kKinds), std::end(kKinds));
    ExpectSameAsReference(1024, 37, 0, false, 6, kinds);
    ExpectSameAsReference(1025, 37, 0, false, 7, kinds);
    ExpectSameAsReference(1999, 41, 4, true, 8, kinds);
}

// Every small size, so each way a row's runs can start and end against the
// vector width is hit. Two kinds per size, taken in turn; rows padded by an
// odd number of bytes (unaligned rows) or stored bottom-up by turns.
TEST(BlendRing, allSmallSizesMatchReference)
{
    constexpr int kKindCount = int(std::size(kKinds));
    int turn = 0;
    for (int height = 1; height <= 70; ++height) {
        for (int width = 1; width <= 70; ++width, ++turn) {
            const int layout = turn % 3;
            ExpectSameAsReference(width, height, layout == 1 ? 3 : 0, layout == 2, std::uint32_t(turn),
                                  {kKinds[turn % kKindCount], kKinds[(turn + 5) % kKindCount]});
            if (HasFatalFailure())
                return;
        }
    }
}

// Strengths outside [0, 1] are not used by the controls; they must still give
// the reference's clamped bytes and not misbehave.
TEST(BlendRing, alphaOutsideUnitRangeMatchesReference)
{
    const float alphas[] = {-0.5f, 1.5f, 4.0f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float alpha : alphas) {
        for (bool whiteCore : {false, true}) {
            Picture expected(65, 65);
            expected.FillRandom(5);
            Picture background = expected;
            expected.Blend(BlendRingReference, {kYellow, alpha}, whiteCore);
            for (const Impl& impl : FastImpls()) {
                Picture actual = background;
                actual.Blend(impl.run, {kYellow, alpha}, whiteCore);
                EXPECT_TRUE(SameBytes(expected, actual)) << impl.name << " alpha " << alpha;
            }
        }
    }
}

} // namespace
