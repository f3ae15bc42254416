/*
 * Pins down integer scaling with rounding, the resolving of colour values to RGB, and the font
 * object built on both. The font tests share a fixture whose change handler records the sender of
 * every notification, so a test can count real changes as well as read back values. Size and
 * height are two views of one stored measure, linked by the font's pixels per inch, so the
 * rounding checked first decides the heights expected later.
 */
#include "framework/classes/MathUtil.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/FontCharset.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(MulDiv, roundsHalfAwayFromZeroLikeThePlatform)
{
    struct Case {
        int a, b, c, expected;
    };
    // The failure result -1 is also a normal answer: -1 * 1 / 2 gives it too, so a caller cannot
    // tell an error from the value alone. In the INT_MAX * 2 / 2 row the product does not fit in
    // 32 bits but the quotient does, so it must succeed.
    const Case cases[] = {
        {8, 96, 72, 11},                                               // 10.67
        {-11, 72, 96, -8},                                             // -8.25
        {-13, 72, 96, -10},                                            // -9.75
        {1, 1, 2, 1},                                                  // exact half goes up
        {-1, 1, 2, -1},                                                // and down for negatives
        {1, -1, 2, -1},      {-1, -1, 2, 1}, {5, 1, -2, -3},           // negative divisor
        {3, 1, 2, 2},        {1, 1, 3, 0},   {INT_MAX, 2, 2, INT_MAX}, // 64-bit intermediate
        {7, 1, 0, -1},                                                 // division by zero
        {INT_MAX, 2, 1, -1},                                           // overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(Color, systemColoursResolveFromTheFixedTable)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<std::uint32_t>(RGB(240, 240, 240)));
    EXPECT_EQ(ColorToRGB(clWindow), static_cast<std::uint32_t>(clWhite));
    EXPECT_EQ(ColorToRGB(clWindowText), static_cast<std::uint32_t>(clBlack));
    EXPECT_EQ(ColorToRGB(clBtnShadow), static_cast<std::uint32_t>(RGB(160, 160, 160)));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), static_cast<std::uint32_t>(clWhite));
    EXPECT_EQ(ColorToRGB(clHighlight), static_cast<std::uint32_t>(RGB(0, 120, 215)));
    EXPECT_EQ(ColorToRGB(clInfoBk), static_cast<std::uint32_t>(RGB(255, 255, 225)));
    // A system colour is an index with the top bit set: 0x0F for the button face, 0x18 for the
    // info background. ColorToRGB looks the index up instead of reading it as channels.
    EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
    EXPECT_EQ(static_cast<std::uint32_t>(clInfoBk), 0x80000018u);
    // An index outside the table gives black and raises nothing.
    EXPECT_EQ(ColorToRGB(SystemColor(200)), 0u);
}

TEST(Color, plainColoursPassThroughAndSplitIntoChannels)
{
    EXPECT_EQ(ColorToRGB(clTeal), 0x808000u);
    // Without the top bit a value is returned whole. It is not masked to 24 bits, so clNone stays
    // distinguishable from real colours.
    EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
    TColor c = RGB(0x12, 0x34, 0x56);
    // Red sits in the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412, the reverse of
    // the order in which it is written.
    EXPECT_EQ(c, 0x563412);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
}

struct FontFixture : ::testing::Test {
    TFont font;
    std::vector<TObject*> senders;

    void SetUp() override
    {
        font.SetOnChange(TNotifyEvent::FromFunction([this](TObject* s) { senders.push_back(s); }));
    }
};

TEST_F(FontFixture, defaultsAreTheClassicOnes)
{
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.PixelsPerInch(), 96);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_TRUE(font.Style().Empty());
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(font.Pitch(), fpDefault);
}

TEST_F(FontFixture, sizeAndHeightConvertThroughPixelsPerInch)
{
    struct Case {
        int ppi, size, height;
    };
    // Height is -(size * ppi / 72), rounded: 8 pt at 96 ppi is 10.67, so -11, and 9 pt at 120 ppi
    // is exactly -15. Going back, 11 * 72 / 96 = 8.25 still rounds to 8.
    const Case cases[] = {{96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {120, 8, -13}, {120, 9, -15}, {144, 8, -16}};
    for (const Case& c : cases) {
        TFont f;
        f.SetPixelsPerInch(c.ppi);
        f.SetSize(c.size);
        EXPECT_EQ(f.Height(), c.height) << c.ppi << " ppi, " << c.size << " pt";
        EXPECT_EQ(f.Size(), c.size);
    }
    font.SetHeight(-13);
    EXPECT_EQ(font.Size(), 10); // 9.75 rounds up
    font.SetHeight(14);         // a positive height is a cell height: the size goes negative
    // 14 * 72 / 96 is 10.5, and the half rounds away from zero to -11.
    EXPECT_EQ(font.Size(), -11);
}

TEST_F(FontFixture, onChangeFiresOncePerRealChangeOnly)
{
    font.SetName("Tahoma");
    font.SetName("Tahoma");
    font.SetSize(8); // already -11
    font.SetSize(10);
    font.SetColor(clRed);
    font.SetColor(clRed);
    font.SetStyle({fsBold, fsUnderline});
    // Styles compare as sets, so the order in which they are listed makes no change.
    font.SetStyle({fsUnderline, fsBold});
    font.SetCharset(ANSI_CHARSET);
    font.SetPitch(fpFixed);
    font.SetPixelsPerInch(120); // not an attribute: Height stays
    // The six are the name, size 10, the colour, the style, the charset and the pitch.
    EXPECT_EQ(senders.size(), 6u);
    EXPECT_EQ(senders.front(), &font);
    EXPECT_EQ(font.Height(), -13);
    EXPECT_TRUE(font.Style().Contains(fsBold));
    EXPECT_FALSE(font.Style().Contains(fsItalic));
}

TEST_F(FontFixture, assignCopiesEverythingInOneChangeAndKeepsPointSizeAcrossResolutions)
{
    TFont source;
    source.SetName("Verdana");
    source.SetSize(12); // -16 at 96 ppi
    source.SetColor(clNavy);
    source.SetStyle({fsItalic});
    source.SetCharset(SYMBOL_CHARSET);
    source.SetPitch(fpVariable);

    // Six attributes differ here, yet the handler must run once, after a single combined change.
    font.Assign(&source);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(font.Name(), "Verdana");
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Color(), clNavy);
    EXPECT_EQ(font.Style(), TFontStyles({fsItalic}));
    EXPECT_EQ(font.Charset(), SYMBOL_CHARSET);
    EXPECT_EQ(font.Pitch(), fpVariable);

    font.Assign(&source);
    EXPECT_EQ(senders.size(), 1u) << "assigning an equal font is no change";

    TFont hiDpi;
    hiDpi.SetPixelsPerInch(144);
    // The target keeps its own 144 ppi, so the 12 points carry over and the height is recomputed:
    // 12 * 144 / 72 = 24.
    hiDpi.Assign(&source);
    EXPECT_EQ(hiDpi.Size(), 12);
    EXPECT_EQ(hiDpi.Height(), -24);
}

} // namespace
