// Painting through the screen backend: a windowed control paints itself, then its
// light-weight children on the same surface, each clipped to its bounds.
#include "tests/support/AppFixture.h"
#include "tests/support/NativeWindow.h"

#include "framework/controls/CustomControl.h"
#include "framework/controls/GraphicControl.h"
#include "framework/forms/Form.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/platform/Platform.h"
#include "framework/stdctrls/GroupBox.h"
#include "framework/stdctrls/Label.h"

#include "framework/backend/Backend.h"

#include <gtest/gtest.h>

namespace {

void Fill(TCanvas& canvas, TColor color, const TRect& r)
{
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(r);
}

// Red left of x = 100, green from there on.
class TStripes : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Fill(*Canvas(), clRed, Rect(0, 0, 100, Height()));
        Fill(*Canvas(), clLime, Rect(100, 0, Width(), Height()));
    }
};

class TBlock : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Fill(*Canvas(), clYellow, ClientRect()); }
};

// Keeps a copy of what lay beneath it, then paints its left half blue and tries to
// paint far outside its bounds.
class TPeeker : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TBitmap Beneath;

protected:
    void Paint() override
    {
        Beneath.SetSize(Width(), Height());
        BitBlt(Beneath.Canvas(), 0, 0, Width(), Height(), Canvas(), 0, 0, SRCCOPY);
        Fill(*Canvas(), clBlue, Rect(0, 0, Width() / 2, Height()));
        Fill(*Canvas(), clFuchsia, Rect(-1000, -1000, 1000, 0));
    }
};

class FrameworkPaint : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form = new TForm(App);
        form->SetBounds(0, 0, 300, 200);
        stripes = new TStripes(App);
        stripes->SetBounds(10, 10, 200, 100);
        stripes->SetParent(form);
        block = new TBlock(App);
        block->SetBounds(20, 20, 30, 30);
        block->SetParent(stripes);
        peeker = new TPeeker(App);
        peeker->SetBounds(40, 30, 80, 40);
        peeker->SetParent(stripes);
        form->Show();
        Settle();
    }

    TShot Grab() { return native::Grab(stripes); }

    TForm* form = nullptr;
    TStripes* stripes = nullptr;
    TBlock* block = nullptr;
    TPeeker* peeker = nullptr;
};

TEST_F(FrameworkPaint, lightWeightChildPaintsOverItsParentWithinItsBounds)
{
    TShot image = Grab();
    ASSERT_EQ(image.Width, 200);
    ASSERT_EQ(image.Height, 100);
    struct Probe {
        int x, y;
        TColor expected;
        const char* what;
    };
    const Probe probes[] = {
        {0, 0, clRed, "parent, left stripe"},
        {199, 99, clLime, "parent, right stripe"},
        {25, 25, clYellow, "block"},
        {45, 35, clBlue, "peeker's left half over the block"},
        {79, 69, clBlue, "peeker's left half"},
        {80, 30, clRed, "peeker's right half shows the parent"},
        {119, 69, clLime, "peeker's right half"},
        {60, 29, clRed, "just above the peeker: clipped"},
        {39, 35, clYellow, "just left of the peeker"},
        {120, 50, clLime, "just right of the peeker"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelOf(image, p.x, p.y), p.expected) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(FrameworkPaint, lightWeightChildCanvasStartsWithWhatLiesBeneathIt)
{
    Grab();
    ASSERT_EQ(peeker->Beneath.Width(), 80);
    TCanvas* beneath = peeker->Beneath.Canvas();
    // Peeker at (40, 30): the block covers its top-left 10 x 20, the stripes meet at its x = 60.
    auto expected = [](int x, int y) { return x < 10 && y < 20 ? clYellow : x < 60 ? clRed : clLime; };
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (beneath->Pixels(x, y) != expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "beneath at " << x << "," << y;
    EXPECT_EQ(wrong, 0);

    // A hidden sibling is not painted, so it is not beneath any more.
    block->Hide();
    TShot image = Grab();
    EXPECT_EQ(beneath->Pixels(0, 0), clRed);
    EXPECT_EQ(PixelOf(image, 25, 25), clRed);
}

// A window without a Paint of its own goes through the model only where light-weight
// children lie; elsewhere its colour is enough, and the picture must be the same.
TEST_F(FrameworkPaint, windowWithoutPaintOfItsOwnPaintsOnlyItsChildrenThroughTheModel)
{
    auto* plain = new TForm(App);
    plain->SetClientWidth(300);
    plain->SetClientHeight(200);
    plain->SetColor(clAqua);
    auto* corner = new TBlock(App);
    corner->SetBounds(250, 150, 30, 30);
    corner->SetParent(plain);
    const TRect client = plain->ClientRect();
    EXPECT_EQ(plain->PaintExtent(client), corner->BoundsRect());
    EXPECT_EQ(plain->PaintExtent(Rect(260, 0, 300, 160)), Rect(260, 150, 280, 160)) << "clipped to the asked part";
    EXPECT_TRUE(plain->PaintExtent(Rect(0, 0, 100, 100)).IsEmpty());
    EXPECT_EQ(stripes->PaintExtent(Rect(0, 0, 5, 5)), Rect(0, 0, 5, 5)) << "a Paint of its own needs all of it";

    plain->Show();
    Settle();
    TShot image = native::Grab(plain);
    EXPECT_EQ(PixelOf(image, 10, 10), clAqua);
    EXPECT_EQ(PixelOf(image, 249, 165), clAqua);
    EXPECT_EQ(PixelOf(image, 250, 150), clYellow);
    EXPECT_EQ(PixelOf(image, 279, 179), clYellow);
    EXPECT_EQ(PixelOf(image, 280, 179), clAqua);

    corner->Hide();
    EXPECT_TRUE(plain->PaintExtent(client).IsEmpty());
    image = native::Grab(plain);
    EXPECT_EQ(PixelOf(image, 260, 160), clAqua);
}

// Moves itself at its first paint and adds a menu entry, as controls that centre
// themselves on their window and bring their own menu entries do.
class TSelfPlacing : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    TMenuItem* Entry = nullptr;
    int Paints = 0;

protected:
    void Paint() override
    {
        if (++Paints == 1) {
            SetLeft(120);
            auto* form = static_cast<TForm*>(Parent());
            Entry = new TMenuItem(form);
            Entry->SetCaption("&Options");
            form->Menu()->Items()->Add(Entry);
        }
        Fill(*Canvas(), clBlue, ClientRect());
    }
};

// A window's first frame already shows what its controls did at their first paint: the
// model paints once before the window is shown, so the window system shows one frame.
TEST_F(FrameworkPaint, firstPaintHappensBeforeTheWindowIsShown)
{
    auto* plain = new TForm(App);
    plain->SetClientWidth(300);
    plain->SetClientHeight(200);
    auto* menu = new TMainMenu(plain);
    auto* file = new TMenuItem(plain);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    plain->SetMenu(menu);
    auto* mover = new TSelfPlacing(App);
    mover->SetBounds(10, 10, 50, 40);
    mover->SetParent(plain);

    plain->Show(); // no events processed yet: nothing is on the screen
    EXPECT_EQ(mover->Paints, 1);
    EXPECT_EQ(mover->Left(), 120);
    EXPECT_EQ(native::MenuBarEntries(plain), 2) << "the entry added at the first paint is missing from the first frame";

    Settle();
    TShot image = native::Grab(mover);
    EXPECT_EQ(PixelOf(image, 0, 0), clBlue);
    EXPECT_EQ(native::Placement(mover).Left, 120);
}

// A group box is drawn the classic way: its frame's top edge runs through the middle of
// the caption, which stands 8 pixels in on a patch of the background. The frame's outer
// edge is in the box's last column and row (the classic etched frame is two pixels wide,
// the visual style's on Win32 one).
TEST_F(FrameworkPaint, groupBoxFrameRunsThroughTheMiddleOfItsCaption)
{
    auto* box = new TGroupBox(App);
    box->SetBounds(10, 100, 200, 60); // all of it in the form's client area
    box->SetCaption("Outputs");
    box->SetParent(form);
    Settle();
    TShot image = native::Grab(box);
    const TColor background = image.Pixel(100, 40);
    const int textHeight = Backend().MeasureText(*box->Font(), "Ag", 0, 0).Y;
    const int line = textHeight / 2 - 1;
    EXPECT_NE(image.Pixel(190, line), background) << "no frame edge beside the caption";
    EXPECT_NE(image.Pixel(0, 40), background) << "no frame edge on the left";
    ASSERT_LE(box->BoundsRect().Bottom, form->ClientHeight());
    EXPECT_NE(image.Pixel(100, 59), background) << "no frame edge at the bottom";
    EXPECT_NE(image.Pixel(199, 40), background) << "no frame edge on the right";
    EXPECT_EQ(image.Pixel(3, line), image.Pixel(190, line)) << "the frame runs on left of the caption";
    // Left of the caption nothing but the frame's edges: the caption stands 8 pixels in.
    int stray = 0;
    for (int y = 0; y < textHeight; ++y)
        for (int x = 3; x < 7; ++x)
            stray += y != line && y != line + 1 && image.Pixel(x, y) != background;
    EXPECT_EQ(stray, 0) << "something is drawn left of where the caption should start";
    int inked = 0; // the caption's letters over its patch, where the frame line would run
    for (int x = 8; x < 40; ++x)
        inked += image.Pixel(x, line) != image.Pixel(190, line);
    EXPECT_GT(inked, 0) << "the caption does not cover the frame's top edge";
}

// Text through the screen's font system: a label draws its caption in its font's colour
// where its alignment puts it, over its own background unless transparent, and the text
// leaves the fourth byte of the parent's surface 0 and everything outside the label alone.
TEST_F(FrameworkPaint, labelTextIsDrawnOnItsParentsSurface)
{
    auto* form = new TForm(App);
    form->SetBounds(50, 50, 400, 200);
    form->SetColor(clWhite);
    auto* label = new TLabel(form);
    label->SetAutoSize(false);
    label->SetBounds(20, 30, 300, 40);
    label->SetAlignment(taCenter);
    label->SetCaption("WWWW");
    label->Font()->SetHeight(-24);
    label->Font()->SetColor(clRed);
    label->SetParent(form);
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        label->SetTransparent(transparent);
        label->SetColor(clLime);
        TBitmap out;
        out.SetSize(400, 200);
        std::fill_n(out.ScanLine(0), out.Stride() * 200, std::uint8_t{0});
        form->PaintHandler(out.Surface(), {0, 0}, Rect(0, 0, 400, 200));
        int redLeft = 1000, redRight = -1, fourth = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                const std::uint8_t* p = out.ScanLine(y) + 4 * x;
                fourth += p[3] != 0;
                if (p[2] > 200 && p[1] < 80 && p[0] < 80) {
                    EXPECT_TRUE(Bounds(20, 30, 300, 40).Contains({x, y}))
                        << "text outside the label at " << x << "," << y;
                    redLeft = std::min(redLeft, x);
                    redRight = std::max(redRight, x);
                }
            }
        EXPECT_EQ(fourth, 0);
        ASSERT_GE(redRight, redLeft) << "no text drawn";
        EXPECT_LE(std::abs((redLeft + redRight) / 2 - 170), 3) << "not centred";
        auto at = [&](int x, int y) {
            const std::uint8_t* p = out.ScanLine(y) + 4 * x;
            return RGB(p[2], p[1], p[0]);
        };
        EXPECT_EQ(at(25, 35), transparent ? clWhite : clLime);
        EXPECT_EQ(at(10, 10), clWhite);
    }
}

// A light-weight child added to a shown form with a menu bar has its place repainted: in the
// client area, below the menu bar, not at the same numbers from the window's top.
TEST_F(FrameworkPaint, aChildAddedAfterTheFirstPaintIsRepaintedInTheClientArea)
{
    auto* menu = new TMainMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("&File");
    menu->Items()->Add(item);
    form->SetMenu(menu);
    Settle();
    native::TRepaintLog log(form);
    auto* late = new TBlock(App);
    late->SetBounds(220, 100, 50, 40); // all of it within the client area, which ends at 154
    late->SetParent(form);
    Settle();
    const TRect painted = log.Extent();
    ASSERT_TRUE(PtInRect(form->ClientRect(), {269, 139}));
    EXPECT_TRUE(log.Covers(Bounds(220, 100, 50, 40)))
        << "painted: " << painted.Left << "," << painted.Top << " " << painted.Width() << "x" << painted.Height();
}

} // namespace
