/*
 * Exercises the picture container and the graphics it can hold: the registry that creates graphics
 * by class name, copying on assignment, change forwarding and the layout data format. Two small
 * graphic classes stand outside the framework's own, one registered by the tests and one left out,
 * to show which classes a picture accepts. Pictures are given a handler that collects senders, so
 * tests can tell one notification from several and from none. Failed operations are checked for
 * leaving both the held graphic and that count untouched.
 */
#include "framework/classes/Exception.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A graphic of a class the framework does not know: one colour, stored as three bytes.
class TSolidGraphic final : public TGraphic {
public:
    T_CLASS_NAME(TSolidGraphic)

    TColor Color() const { return color_; }
    void SetColor(TColor c)
    {
        // Notifies even when the colour is the same, so every call counts as a change to whoever
        // listens.
        color_ = c;
        Changed();
    }

    int Width() const override { return 3; }
    int Height() const override { return 2; }
    bool Empty() const override { return false; }
    void Draw(TCanvas& canvas, const TRect& dest) const override
    {
        canvas.Brush()->SetColor(color_);
        canvas.FillRect(dest);
    }
    void Assign(const TPersistent* Source) override
    {
        // The cast gives null both for a null source and for another class, so both cases go to
        // the base class to handle. On a match SetColor does the copying and therefore also
        // notifies.
        if (auto* solid = dynamic_cast<const TSolidGraphic*>(Source))
            SetColor(solid->color_);
        else
            TGraphic::Assign(Source);
    }
    void LoadFromBytes(const std::uint8_t* data, std::size_t size) override
    {
        // The size is tested before any byte is read, and the throw comes before SetColor, so a
        // refused load changes no colour.
        if (size != 3)
            throw EInvalidGraphic("solid graphic needs 3 bytes");
        // Bytes are in red, green, blue order. SaveToBytes must write the same order or a saved
        // graphic would come back with channels swapped.
        SetColor(RGB(data[0], data[1], data[2]));
    }
    std::vector<std::uint8_t> SaveToBytes() const override
    {
        return {GetRValue(color_), GetGValue(color_), GetBValue(color_)};
    }

private:
    TColor color_ = clRed;
};

void RegisterSolid()
{
    // Several tests call this within one process, so registering the same name again has to be
    // accepted.
    TGraphic::RegisterGraphicClass("TSolidGraphic", [] { return std::make_unique<TSolidGraphic>(); });
}

TEST(GraphicRegistry, createsKnownClassesByNameOnly)
{
    EXPECT_STREQ(TGraphic::CreateByClassName("TBitmap")->ClassName(), "TBitmap");
    // Lookup ignores case, but the object reports its class name in its own spelling.
    EXPECT_STREQ(TGraphic::CreateByClassName("tjpegimage")->ClassName(), "TJPEGImage");
    // An unknown name yields null and does not throw, so callers have to test the result before
    // using it.
    EXPECT_EQ(TGraphic::CreateByClassName("TMetafile"), nullptr);
    EXPECT_EQ(TGraphic::CreateByClassName(""), nullptr);
    RegisterSolid();
    EXPECT_STREQ(TGraphic::CreateByClassName("TSolidGraphic")->ClassName(), "TSolidGraphic");
}

TEST(GraphicRegistry, bitmapRendersAnyOtherGraphicOnAssign)
{
    TSolidGraphic solid;
    solid.SetColor(clPurple);
    TBitmap b;
    // A bitmap has no knowledge of this class: it takes the 3 x 2 size and has the graphic draw
    // itself. Checking opposite corners shows that the drawing covered the whole area.
    b.Assign(&solid);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clPurple);
    EXPECT_EQ(b.Canvas()->Pixels(2, 1), clPurple);
}

struct PictureFixture : ::testing::Test {
    TPicture picture;
    std::vector<TObject*> senders;

    void SetUp() override
    {
        picture.SetOnChange(TNotifyEvent::FromFunction([this](TObject* s) { senders.push_back(s); }));
    }

    // Sizes and fills the caller's bitmap, then returns it by reference, so that a call can stand
    // directly inside SetGraphic(&Filled(...)).
    static TBitmap& Filled(TBitmap& b, TColor color)
    {
        b.SetSize(4, 3);
        b.Canvas()->Brush()->SetColor(color);
        b.Canvas()->FillRect(Rect(0, 0, 4, 3));
        return b;
    }
};

TEST_F(PictureFixture, holdsACopyAndReportsEveryChangeOnce)
{
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    TBitmap source;
    Filled(source, clOlive);

    picture.SetGraphic(&source);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &picture);
    ASSERT_NE(picture.Graphic(), nullptr);
    // The picture must hold its own object, or the later edit of the source would show up in it.
    EXPECT_NE(picture.Graphic(), &source);
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 3);

    source.Canvas()->SetPixels(0, 0, clRed);
    EXPECT_EQ(senders.size(), 1u) << "the source is not watched";
    auto* held = static_cast<TBitmap*>(picture.Graphic());
    EXPECT_EQ(held->Canvas()->Pixels(0, 0), clOlive);

    // Two edits of the held bitmap bring the count from 1 to 3. The handler sees the picture as
    // sender, not the bitmap that was edited.
    held->Canvas()->SetPixels(0, 0, clRed);
    held->SetTransparent(true);
    ASSERT_EQ(senders.size(), 3u) << "changes of the held graphic are forwarded";
    EXPECT_EQ(senders[2], &picture);

    // Only the first Clear has something to remove. The second one, and assigning null, find an
    // empty picture and stay silent.
    picture.Clear();
    picture.Clear();
    picture.Assign(nullptr);
    EXPECT_EQ(senders.size(), 4u) << "clearing an empty picture is no change";
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST_F(PictureFixture, assignTakesPicturesAndGraphicsOfAnyRegisteredClass)
{
    RegisterSolid();
    TSolidGraphic solid;
    solid.SetColor(clAqua);
    picture.Assign(&solid);
    // An assertion and not an expectation, because the static_cast that follows is valid only for
    // this class.
    ASSERT_STREQ(picture.Graphic()->ClassName(), "TSolidGraphic");
    EXPECT_EQ(static_cast<TSolidGraphic*>(picture.Graphic())->Color(), clAqua);

    TPicture other;
    TBitmap bitmap;
    other.SetGraphic(&Filled(bitmap, clGray));
    // Assigning a picture copies the graphic inside it. Replacing a graphic of another class still
    // counts as one change, which makes two in all.
    picture.Assign(&other);
    EXPECT_EQ(senders.size(), 2u);
    ASSERT_STREQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_NE(picture.Graphic(), other.Graphic());
    EXPECT_EQ(static_cast<TBitmap*>(picture.Graphic())->Canvas()->Pixels(3, 2), clGray);

    TFont font;
    // A font is neither a picture nor a graphic, so it is refused with no notification sent.
    EXPECT_THROW(picture.Assign(&font), Exception);
    EXPECT_EQ(senders.size(), 2u);
}

// The bare minimum needed to create an object. Its class name is what matters: these tests do not
// register it, so the picture has to refuse it and name it in the message.
class TUnregisteredGraphic final : public TGraphic {
public:
    T_CLASS_NAME(TUnregisteredGraphic)
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    bool Empty() const override { return false; }
    void Draw(TCanvas&, const TRect&) const override {}
    void LoadFromBytes(const std::uint8_t*, std::size_t) override {}
    std::vector<std::uint8_t> SaveToBytes() const override { return {}; }
};

TEST_F(PictureFixture, refusesAGraphicOfAnUnknownClass)
{
    TBitmap bitmap;
    picture.SetGraphic(&Filled(bitmap, clRed));
    TUnregisteredGraphic unknown;
    try {
        picture.SetGraphic(&unknown);
        ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find("TUnregisteredGraphic"), std::string::npos) << e.Message();
    }
    // The bitmap set before survives the refusal, and the count is still the 1 from setting it.
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(PictureFixture, layoutDataHasTheClassicShapeAndRoundTrips)
{
    // An empty picture saves as no bytes at all. Loading zero bytes is nevertheless an error, as
    // the bad data cases below show, so the two do not mirror each other.
    EXPECT_TRUE(picture.SaveLayoutData().empty());
    TBitmap bitmap;
    Filled(bitmap, clFuchsia).Canvas()->SetPixels(1, 2, clYellow);
    picture.SetGraphic(&bitmap);

    std::vector<std::uint8_t> data = picture.SaveLayoutData();
    std::vector<std::uint8_t> bmp = bitmap.SaveToBytes();
    // One byte of name length, seven letters, four bytes of data length, then the data: the
    // bitmap's bytes start at offset 12.
    ASSERT_EQ(data.size(), 1 + 7 + 4 + bmp.size());
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 8), "TBitmap");
    // The length is stored low byte first. The top byte is widened to unsigned before the shift,
    // since a value of 128 or more shifted by 24 would not fit in a signed int.
    std::uint32_t length = data[8] | data[9] << 8 | data[10] << 16 | std::uint32_t{data[11]} << 24;
    EXPECT_EQ(length, bmp.size());
    EXPECT_TRUE(std::equal(bmp.begin(), bmp.end(), data.begin() + 12));

    TPicture loaded;
    int changes = 0;
    loaded.SetOnChange(TNotifyEvent::FromFunction([&](TObject*) { ++changes; }));
    loaded.LoadFromLayoutData(data.data(), data.size());
    EXPECT_EQ(changes, 1);
    ASSERT_STREQ(loaded.Graphic()->ClassName(), "TBitmap");
    auto* b = static_cast<TBitmap*>(loaded.Graphic());
    EXPECT_EQ(b->Canvas()->Pixels(1, 2), clYellow);
    EXPECT_EQ(b->Canvas()->Pixels(0, 0), clFuchsia);
    EXPECT_EQ(loaded.SaveLayoutData(), data);

    b->Canvas()->SetPixels(0, 0, clBlack);
    EXPECT_EQ(changes, 2) << "a loaded graphic is watched too";
}

// Builds layout data by hand. The declared length is separate from the payload so that a case can
// make the two disagree. The name length takes one byte, so names must stay within 255 characters.
std::vector<std::uint8_t> LayoutData(const std::string& name, std::uint32_t declared, std::vector<std::uint8_t> payload)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(name.size()));
    for (char ch : name)
        out.push_back(static_cast<std::uint8_t>(ch));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

TEST_F(PictureFixture, badLayoutDataRaisesAndLeavesThePictureAsItWas)
{
    RegisterSolid();
    std::vector<std::uint8_t> good = LayoutData("TSolidGraphic", 3, {1, 2, 3});
    picture.LoadFromLayoutData(good.data(), good.size());
    ASSERT_EQ(static_cast<TSolidGraphic*>(picture.Graphic())->Color(), RGB(1, 2, 3));
    // Forgets the notification of the good load, so that the final check counts only what the
    // failing loads send.
    senders.clear();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* message;
    };
    // Cases follow the order in which the data is read: name, length field, data, then the graphic
    // itself. For the huge length, the 18 header bytes plus 0xFFFFFFFF would wrap to 17 in 32
    // bits, so a check made that way would let it through. In the last two rows the layout is
    // consistent and the refusal comes from the graphic.
    const Case cases[] = {
        {"empty", {}, "no data"},
        {"no class name", {0, 0, 0, 0, 0}, "no graphic class name"},
        {"name past the end", {10, 'T', 'B'}, "header runs past the end"},
        {"length field cut", {1, 'T', 3, 0}, "header runs past the end"},
        {"data past the end", LayoutData("TSolidGraphic", 4, {1, 2, 3}), "declares 4 bytes, 3 are there"},
        {"huge length", LayoutData("TSolidGraphic", 0xFFFFFFFF, {1, 2, 3}), "declares 4294967295 bytes"},
        {"bytes after the data", LayoutData("TSolidGraphic", 2, {1, 2, 3}), "1 bytes after the TSolidGraphic data"},
        {"unknown class", LayoutData("TMetafile", 3, {1, 2, 3}), "Unknown graphic class 'TMetafile'"},
        {"graphic refuses its data", LayoutData("TSolidGraphic", 2, {1, 2}), "solid graphic needs 3 bytes"},
        {"bad bitmap", LayoutData("TBitmap", 3, {'B', 'M', 0}), "Bitmap image is not valid"},
    };
    for (const Case& c : cases) {
        try {
            picture.LoadFromLayoutData(c.data.data(), c.data.size());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.name << ": " << e.Message();
        }
        // Checked after every case, since a load that replaced the graphic before failing would
        // spoil the starting point of the next one.
        ASSERT_STREQ(picture.Graphic()->ClassName(), "TSolidGraphic") << c.name;
        EXPECT_EQ(static_cast<TSolidGraphic*>(picture.Graphic())->Color(), RGB(1, 2, 3)) << c.name;
    }
    EXPECT_TRUE(senders.empty());
}

} // namespace
