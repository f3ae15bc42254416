#include "framework/classes/Exception.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Pixel(const TBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

const std::vector<std::uint8_t> white = {0xFF, 0xFF, 0xFF, 0};

struct Counted {
    int changes = 0;
    void Attach(TGraphic& g)
    {
        g.SetOnChange(TNotifyEvent::FromFunction([this](TObject*) { ++changes; }));
    }
};

TEST(Bitmap, scanLinesAreTopDownRowsOfBlueGreenRedFourth)
{
    TBitmap b;
    b.SetSize(3, 2);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(b.Stride(), 12);
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), 12);
    EXPECT_EQ(Pixel(b, 0, 0), white) << "new pixels are white";

    b.Canvas()->SetPixels(2, 1, RGB(1, 2, 3));
    EXPECT_EQ(Pixel(b, 2, 1), (std::vector<std::uint8_t>{3, 2, 1, 0}));

    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphic);
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphic);
    EXPECT_THROW(TBitmap().ScanLine(0), EInvalidGraphic);
    EXPECT_THROW(b.SetPixelFormat(pf24bit), EInvalidGraphic);
    EXPECT_NO_THROW(b.SetPixelFormat(pf32bit));
}

TEST(Bitmap, resizingKeepsTheTopLeftAndRebindsTheCanvas)
{
    TBitmap b;
    Counted counted;
    counted.Attach(b);
    b.SetSize(2, 2);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(counted.changes, 2);

    b.SetSize(4, 3);
    EXPECT_EQ(counted.changes, 3);
    EXPECT_EQ(b.Canvas()->ClipRect(), Rect(0, 0, 4, 3));
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(Pixel(b, 2, 1), white);
    EXPECT_EQ(Pixel(b, 0, 2), white);
    b.Canvas()->SetPixels(3, 2, clBlue);
    EXPECT_EQ(b.Canvas()->Pixels(3, 2), clBlue);

    b.SetSize(4, 3);
    b.SetWidth(4);
    EXPECT_EQ(counted.changes, 4) << "only the pixel write changed the image";
    b.SetHeight(1);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas()->Pixels(0, 1), CLR_INVALID);
    EXPECT_THROW(b.SetSize(-1, 2), EInvalidGraphic);
}

TEST(Bitmap, drawStretchesAndSkipsTheTransparentColour)
{
    TBitmap picture;
    picture.SetSize(2, 2);
    picture.Canvas()->SetPixels(0, 0, clRed);
    picture.Canvas()->SetPixels(1, 0, clBlue);
    picture.Canvas()->SetPixels(0, 1, clLime); // bottom-left: the automatic transparent colour
    picture.Canvas()->SetPixels(1, 1, clLime);

    TBitmap target;
    target.SetSize(4, 4);
    target.Canvas()->StretchDraw(Rect(0, 0, 4, 4), &picture);
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(target.Canvas()->Pixels(2, 0), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), clLime);

    picture.SetTransparent(true);
    EXPECT_EQ(picture.TransparentColor(), clLime);
    TBitmap overlay;
    overlay.SetSize(3, 3);
    overlay.Canvas()->Draw(1, 1, &picture);
    EXPECT_EQ(overlay.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(overlay.Canvas()->Pixels(2, 1), clBlue);
    EXPECT_EQ(overlay.Canvas()->Pixels(1, 2), clWhite);

    picture.SetTransparentColor(clRed);
    EXPECT_EQ(picture.TransparentMode(), tmFixed);
    overlay.Canvas()->Draw(0, 0, &picture);
    EXPECT_EQ(overlay.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(overlay.Canvas()->Pixels(0, 1), clLime);
}

TEST(Bitmap, assignCopiesPixelsOnceAndIndependently)
{
    TBitmap source;
    source.SetSize(2, 1);
    source.Canvas()->SetPixels(1, 0, clTeal);
    source.ScanLine(0)[3] = 0x7F; // the fourth byte travels too
    source.SetTransparent(true);

    TBitmap copy;
    Counted counted;
    counted.Attach(copy);
    copy.Assign(&source);
    EXPECT_EQ(counted.changes, 1);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(Pixel(copy, 0, 0), Pixel(source, 0, 0));
    EXPECT_EQ(copy.Canvas()->Pixels(1, 0), clTeal);

    copy.Canvas()->SetPixels(1, 0, clBlack);
    EXPECT_EQ(source.Canvas()->Pixels(1, 0), clTeal);

    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    TFont font;
    EXPECT_THROW(copy.Assign(&font), Exception);
}

// A BMP file as other programs write it; rows given in file order.
std::vector<std::uint8_t> Bmp(int bits, int width, int height, const std::vector<std::uint8_t>& palette,
                              const std::vector<std::uint8_t>& rows, std::uint32_t compression = 0)
{
    std::vector<std::uint8_t> out(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(10, static_cast<std::uint32_t>(54 + palette.size()));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    out[26] = 1;
    out[28] = static_cast<std::uint8_t>(bits);
    put32(30, compression);
    put32(46, static_cast<std::uint32_t>(palette.size() / 4));
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
    put32(2, static_cast<std::uint32_t>(out.size()));
    return out;
}

TEST(Bitmap, savesAndLoadsBmpBytesExactly)
{
    TBitmap b;
    b.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 12; ++i)
            b.ScanLine(y)[i] = static_cast<std::uint8_t>(y * 100 + i * 7);
    std::vector<std::uint8_t> bytes = b.SaveToBytes();
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes[28], 32) << "bits per pixel";
    EXPECT_EQ(bytes[22], 2) << "positive height: bottom-up rows";
    EXPECT_EQ(std::memcmp(&bytes[54], b.ScanLine(1), 12), 0);

    TBitmap loaded;
    loaded.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(loaded.Width(), 3);
    ASSERT_EQ(loaded.Height(), 2);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(loaded.ScanLine(y), b.ScanLine(y), 12), 0);

    EXPECT_TRUE(TBitmap().SaveToBytes().empty());
    loaded.LoadFromBytes(nullptr, 0);
    EXPECT_TRUE(loaded.Empty());
}

TEST(Bitmap, loadsTheCommonUncompressedBmpFormats)
{
    const std::vector<std::uint8_t> grey = {0x80, 0x80, 0x80, 0}, navy = {0x80, 0, 0, 0};
    const std::vector<std::uint8_t> palette = {0, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0x80, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    const Case cases[] = {
        // 2 x 2, top row grey navy, bottom row navy grey; rows padded to 4 bytes.
        {"24 bits bottom-up",
         Bmp(24, 2, 2, {}, {0x80, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0})},
        {"24 bits top-down",
         Bmp(24, 2, -2, {}, {0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0x80, 0, 0, 0x80, 0x80, 0x80, 0, 0})},
        {"8 bits", Bmp(8, 2, 2, palette, {2, 1, 0, 0, 1, 2, 0, 0})},
        {"4 bits", Bmp(4, 2, 2, palette, {0x21, 0, 0, 0, 0x12, 0, 0, 0})},
        {"1 bit", Bmp(1, 2, 2, {0x80, 0x80, 0x80, 0, 0x80, 0, 0, 0}, {0x80, 0, 0, 0, 0x40, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        TBitmap b;
        b.LoadFromBytes(c.file.data(), c.file.size());
        ASSERT_EQ(b.Width(), 2) << c.name;
        ASSERT_EQ(b.Height(), 2) << c.name;
        EXPECT_EQ(Pixel(b, 0, 0), grey) << c.name;
        EXPECT_EQ(Pixel(b, 1, 0), navy) << c.name;
        EXPECT_EQ(Pixel(b, 0, 1), navy) << c.name;
        EXPECT_EQ(Pixel(b, 1, 1), grey) << c.name;
    }
}

TEST(Bitmap, badBmpDataRaisesAndKeepsTheImage)
{
    std::vector<std::uint8_t> good = Bmp(24, 1, 1, {}, {1, 2, 3, 0});
    std::vector<std::uint8_t> notBmp = good;
    notBmp[0] = 'X';
    std::vector<std::uint8_t> shortPixels(good.begin(), good.end() - 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    const Case cases[] = {
        {"not a BMP", notBmp, "not a BMP file"},
        {"pixel data cut short", shortPixels, "pixel data runs past the end"},
        {"16 bits", Bmp(16, 1, 1, {}, {0, 0, 0, 0}), "16 bits per pixel are not supported"},
        {"run-length compressed", Bmp(8, 1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}, 1), "compressed"},
        {"index outside the palette", Bmp(8, 1, 1, {0, 0, 0, 0}, {5, 0, 0, 0}), "outside the palette"},
        {"zero width", Bmp(24, 0, 1, {}, {}), "invalid size"},
    };
    for (const Case& c : cases) {
        TBitmap b;
        b.SetSize(2, 1);
        try {
            b.LoadFromBytes(c.file.data(), c.file.size());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.name << ": " << e.Message();
        }
        EXPECT_EQ(b.Width(), 2) << c.name;
    }
}

} // namespace
