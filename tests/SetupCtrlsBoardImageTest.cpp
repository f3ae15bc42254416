// The board image: how it draws its picture, its opaque mark, centring on its parent,
// the design position, design-mode scaling, change handling and WM_BOARDSTART.
#include "tests/support/SetupCtrlsTesting.h"

#include "SetupCtrlsFixture.h"

#include "SetupCtrls/SetupCtrlsClasses.h"

#include "framework/classes/Exception.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/layout/LayoutReader.h"

#include <fstream>
#include <sstream>

namespace {

// Counts the invalidations that the picture change handling asks for.
class TCountingBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    // Passes the call on to the base, so the control still repaints as usual and the counter only
    // observes.
    void Invalidate() override
    {
        ++Invalidations;
        TBoardImage::Invalidate();
    }
    // Public so that a test can set it back to 0 just before the call it measures; the setup calls
    // add to it as well.
    int Invalidations = 0;
};

// Standalone fills the fixture's form but leaves menu and board null. Tests that use it work
// through the returned pointer and stay away from fixture methods that go through the menu, such
// as KindMenu.
class SetupCtrlsBoardImage : public BoardFixture {
protected:
    // A board image on a plain form, painted straight onto a bitmap.
    TBoardImage* Standalone(int width, int height, const TBitmap* picture)
    {
        form = new TForm(App);
        form->SetBounds(0, 0, 1000, 800);
        auto* b = new TBoardImage(form);
        // AutoSize starts on, and with it SetBounds would take the picture's size, or 0 by 0 for
        // an empty picture, instead of the size given. It has to be off before the next line.
        b->SetAutoSize(false);
        b->SetBounds(0, 0, width, height);
        // Centring also starts on and would move the control away from 0, 0 at its first paint.
        b->SetCenterOnForm(false);
        // A null picture leaves the board empty, so a test can set modes first and assign the
        // picture afterwards.
        if (picture)
            b->Picture()->Assign(picture);
        b->SetParent(form);
        return b;
    }

    // Runs the control's paint (and its light-weight children) on a fresh bitmap.
    static std::unique_ptr<TBitmap> PaintOf(TWinControl* c)
    {
        // The bitmap gets the control's size from before the paint. A paint that resizes the
        // control, as design mode does, therefore leaves a bitmap of the old size.
        auto out = std::make_unique<TBitmap>();
        out->SetSize(c->Width(), c->Height());
        c->PaintHandler(out->Surface(), {0, 0}, Rect(0, 0, c->Width(), c->Height()));
        return out;
    }

    // The colour the panel background erase gives, as drawn by the canvas.
    static TColor Background(TControl* c)
    {
        // Color() may be a system colour such as clBtnFace, which is not an RGB value. Filling one
        // pixel and reading it back gives a value that can be compared with PixelOf.
        TBitmap b;
        b.SetSize(1, 1);
        b.Canvas()->Brush()->SetColor(c->Color());
        b.Canvas()->FillRect(Rect(0, 0, 1, 1));
        return PixelOf(b, 0, 0);
    }

    static bool Opaque(TControl* c) { return c->ControlStyle().Contains(csOpaque); }
};

TEST_F(SetupCtrlsBoardImage, startsAsAnAutoSizedSquare)
{
    MakeForm();
    auto* b = new TBoardImage(form);
    // AutoSize is on, but a new control keeps its starting size until it is next sized.
    EXPECT_EQ(b->Width(), 105);
    EXPECT_EQ(b->Height(), 105);
    EXPECT_TRUE(b->AutoSize());
    // The ratio is height over width: 105 / 105 here, and 100 / 200 = 0.5 for the picture in the
    // next test.
    EXPECT_DOUBLE_EQ(TBoardImageTesting::AspectRatio(b), 1.0);
    EXPECT_TRUE(b->Scale());
    EXPECT_TRUE(b->CenterOnForm());
    EXPECT_FALSE(b->Stretch() || b->Center() || b->Transparent());
    EXPECT_EQ(b->Menu(), nullptr);
    EXPECT_EQ(b->First(), nullptr);
    // The design position is taken at a paint, and nothing has been painted yet.
    EXPECT_FALSE(TBoardImageTesting::DesignPosKnown(b));
    EXPECT_EQ(b->Picture()->Graphic(), nullptr);
    EXPECT_EQ(b->Color(), clBtnFace);
    EXPECT_TRUE(b->ControlStyle().Contains(csAcceptsControls));
    EXPECT_TRUE(b->ControlStyle().Contains(csReplicatable));
}

TEST_F(SetupCtrlsBoardImage, emptyPictureDrawsNothingAndKeepsRatioAndSize)
{
    auto picture = PatternBitmap(200, 100);
    TBoardImage* b = Standalone(120, 80, picture.get());
    // The ratio comes from the 200 by 100 picture, not from the control, whose 80 / 120 would give
    // about 0.67. It also differs from the starting 1.0, so a reset on clearing would show below.
    ASSERT_DOUBLE_EQ(TBoardImageTesting::AspectRatio(b), 0.5);
    b->SetAutoSize(true);
    b->SetBounds(0, 0, 200, 100);

    // Clearing runs the change handling with no graphic to measure. The ratio and size must
    // survive it, although a later SetBounds on an empty auto-sized board would give 0 by 0 at run
    // time.
    b->Picture()->Clear();

    EXPECT_DOUBLE_EQ(TBoardImageTesting::AspectRatio(b), 0.5);
    EXPECT_EQ(b->Width(), 200);
    EXPECT_EQ(b->Height(), 100);
    EXPECT_FALSE(Opaque(b));
    auto painted = PaintOf(b);
    const TColor back = Background(b);
    int drawn = 0;
    // Each comparison adds 0 or 1, so the sum is the number of pixels that something was drawn on.
    for (int y = 0; y < painted->Height(); ++y)
        for (int x = 0; x < painted->Width(); ++x)
            drawn += PixelOf(*painted, x, y) != back;
    EXPECT_EQ(drawn, 0) << "pixels other than the background";
}

TEST_F(SetupCtrlsBoardImage, stretchedPictureOfControlSizeIsDrawnPixelForPixel)
{
    auto picture = PatternBitmap(600, 424);
    TBoardImage* b = Standalone(600, 424, nullptr);
    // Stretch is set while the board is still empty, so the assignment that follows has to bring
    // both the ratio and the opaque mark up to date by itself.
    b->SetStretch(true);
    b->Picture()->Assign(picture.get());

    EXPECT_DOUBLE_EQ(TBoardImageTesting::AspectRatio(b), 424.0 / 600.0);
    EXPECT_TRUE(Opaque(b));
    auto painted = PaintOf(b);
    int wrong = 0;
    // The count goes up for each mismatch, but only the first three are reported, so a shifted
    // picture does not produce up to 254400 messages.
    for (int y = 0; y < 424; ++y)
        for (int x = 0; x < 600; ++x)
            if (PixelOf(*painted, x, y) != PixelOf(*picture, x, y) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
}

TEST_F(SetupCtrlsBoardImage, centredPictureIsDrawnAtItsOwnSizeInTheMiddle)
{
    auto picture = PatternBitmap(300, 200);
    TBoardImage* b = Standalone(600, 424, picture.get());
    b->SetCenter(true);

    EXPECT_FALSE(Opaque(b));
    // The offsets are half of the space left over: (600 - 300) / 2 = 150 and (424 - 200) / 2 =
    // 112.
    EXPECT_EQ(b->PictureRect(), Bounds(150, 112, 300, 200));
    auto painted = PaintOf(b);
    const TColor back = Background(b);
    // The first and last picture pixels land on the corners of that rectangle: 150 + 299 = 449 and
    // 112 + 199 = 311. The third check lies inside, where 300 - 150 = 150 and 200 - 112 = 88.
    EXPECT_EQ(PixelOf(*painted, 150, 112), PixelOf(*picture, 0, 0));
    EXPECT_EQ(PixelOf(*painted, 449, 311), PixelOf(*picture, 299, 199));
    EXPECT_EQ(PixelOf(*painted, 300, 200), PixelOf(*picture, 150, 88));
    // One pixel beyond each of the four sides must still be background, which catches a picture
    // drawn one pixel too large.
    EXPECT_EQ(PixelOf(*painted, 149, 112), back);
    EXPECT_EQ(PixelOf(*painted, 150, 111), back);
    EXPECT_EQ(PixelOf(*painted, 450, 311), back);
    EXPECT_EQ(PixelOf(*painted, 449, 312), back);
}

TEST_F(SetupCtrlsBoardImage, destinationAndOpaqueMarkFollowTheModes)
{
    struct Case {
        const char* what;
        int pw, ph;
        bool stretch, center, transparent;
        // The rectangle is not clipped to the control, so it can start at negative coordinates or
        // reach past the right and bottom edges.
        TRect rect;
        bool opaque;
    };
    // The board is opaque only when the rectangle covers all of 600 by 424 and the picture is not
    // transparent. Offsets round toward zero: (600 - 701) / 2 is -50, not -51, and (424 - 425) / 2
    // is 0. The 700 by 100 picture covers the width but leaves 162 rows free above it, so it is
    // not opaque.
    const Case cases[] = {
        {"stretched", 300, 200, true, false, false, Rect(0, 0, 600, 424), true},
        {"stretched but transparent", 600, 424, true, false, true, Rect(0, 0, 600, 424), false},
        {"plain, smaller", 300, 200, false, false, false, Rect(0, 0, 300, 200), false},
        {"plain, larger: cut right and bottom", 700, 500, false, false, false, Rect(0, 0, 700, 500), true},
        {"centred, larger: negative offsets", 701, 425, false, true, false, Bounds(-50, 0, 701, 425), true},
        {"centred, wider only", 700, 100, false, true, false, Bounds(-50, 162, 700, 100), false},
        {"stretch wins over center", 300, 200, true, true, false, Rect(0, 0, 600, 424), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = PatternBitmap(c.pw, c.ph);
        TBoardImage* b = Standalone(600, 424, picture.get());
        b->SetStretch(c.stretch);
        b->SetCenter(c.center);
        b->SetTransparent(c.transparent);
        EXPECT_EQ(b->PictureRect(), c.rect);
        EXPECT_EQ(Opaque(b), c.opaque);
        // The setting has to reach the graphic inside the picture, not just the board's own
        // property.
        EXPECT_EQ(b->Picture()->Graphic()->Transparent(), c.transparent);
    }
}

TEST_F(SetupCtrlsBoardImage, autoSizeTakesThePictureSizeAlongTheFreeSides)
{
    struct Case {
        const char* what;
        TAlign align;
        bool designing, empty;
        // A value of -1 marks a side that is not checked, because the alignment decides it and not
        // the picture.
        int width, height; // expected after SetBounds(5, 6, 50, 60)
    };
    // An empty picture collapses the board to 0 by 0 at run time, while a designer keeps the 50 by
    // 60 asked for. With a picture, both modes give the same size.
    const Case cases[] = {
        {"no alignment", alNone, false, false, 300, 200},
        {"aligned left: width only", alLeft, false, false, 300, -1},
        {"aligned top: height only", alTop, false, false, -1, 200},
        {"empty picture at run time", alNone, false, true, 0, 0},
        {"empty picture in a designer", alNone, true, true, 50, 60},
        {"picture in a designer", alNone, true, false, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = PatternBitmap(300, 200);
        TBoardImage* b = Standalone(600, 424, c.empty ? nullptr : picture.get());
        // The mode, alignment and AutoSize are all in place before SetBounds, so the size checked
        // is the one this last call settles on.
        b->SetDesigning(c.designing);
        b->SetAlign(c.align);
        b->SetAutoSize(true);
        b->SetBounds(5, 6, 50, 60);
        if (c.width >= 0) {
            EXPECT_EQ(b->Width(), c.width);
        }
        if (c.height >= 0) {
            EXPECT_EQ(b->Height(), c.height);
        }
        DropForm();
    }
}

TEST_F(SetupCtrlsBoardImage, newPictureResizesAnAutoSizedBoard)
{
    auto picture = PatternBitmap(300, 200);
    TBoardImage* b = Standalone(600, 424, nullptr);
    b->SetAutoSize(true);
    // No SetBounds follows, so the assignment alone has to resize the board, and it must leave the
    // top left corner at 0, 0.
    b->Picture()->Assign(picture.get());
    EXPECT_EQ(b->BoundsRect(), Bounds(0, 0, 300, 200));
}

TEST_F(SetupCtrlsBoardImage, centresOnItsParentsOuterSizeAtEveryPaintAndRemembersTheFirstPlace)
{
    form = new TForm(App);
    // The menu bar makes the client area lower than the form, so centring on the client height
    // would give a different Top from the one expected.
    auto* menuBar = new TMainMenu(form);
    auto* file = new TMenuItem(form);
    file->SetCaption("&File");
    menuBar->Items()->Add(file);
    form->SetMenu(menuBar);
    form->SetBounds(0, 0, 500, 400);
    auto* b = new TBoardImage(form);
    b->SetAutoSize(false);
    b->SetBounds(30, 40, 600, 424);
    b->SetParent(form);

    PaintOf(b);
    // The outer size counts, menu bar included: (500 - 600) / 2 and (400 - 424) / 2.
    EXPECT_EQ(b->Left(), -50);
    EXPECT_EQ(b->Top(), -12);
    // The design position is where the board stood before the first paint moved it.
    EXPECT_EQ(b->DesignLeft(), 30);
    EXPECT_EQ(b->DesignTop(), 40);

    // The paint now gives (900 - 600) / 2 = 150 and (700 - 424) / 2 = 138. It starts from -50,
    // -12, so storing the design position a second time would replace 30, 40 with those values.
    form->SetBounds(0, 0, 900, 700);
    PaintOf(b);
    EXPECT_EQ(b->Left(), 150);
    EXPECT_EQ(b->Top(), 138);
    EXPECT_EQ(b->DesignLeft(), 30);
    EXPECT_EQ(b->DesignTop(), 40);

    // With centring off, a paint leaves the board where SetBounds put it, and the remembered place
    // stays as it was.
    b->SetCenterOnForm(false);
    b->SetBounds(7, 8, 600, 424);
    PaintOf(b);
    EXPECT_EQ(b->Left(), 7);
    EXPECT_EQ(b->Top(), 8);
    EXPECT_EQ(b->DesignLeft(), 30);
}

TEST_F(SetupCtrlsBoardImage, designModeHeightFollowsWidthRoundingTiesToEven)
{
    struct Case {
        int width;
        bool scale;
        int height;
    };
    // At ratio 0.5 a width of 125 gives 62.5, which goes down to 62, and 127 gives 63.5, which
    // goes up to 64. Rounding halves up would fail the first case and cutting them off would fail
    // the second. Without Scale the height stays at 90.
    const Case cases[] = {{125, true, 62}, {127, true, 64}, {126, true, 63}, {125, false, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.scale ? " scaled" : " not scaled"));
        auto picture = PatternBitmap(200, 100);
        TBoardImage* b = Standalone(c.width, 90, picture.get());
        // Standalone turned centring off. It is on again here so that the position checks mean
        // something: a run-time paint would move a board 125 wide to 437 on this form.
        b->SetCenterOnForm(true);
        b->SetScale(c.scale);
        b->SetDesigning(true);
        ASSERT_DOUBLE_EQ(TBoardImageTesting::AspectRatio(b), 0.5);
        PaintOf(b);
        EXPECT_EQ(b->Height(), c.height);
        EXPECT_EQ(b->Width(), c.width);
        // Design mode never centres.
        EXPECT_EQ(b->Left(), 0);
        EXPECT_EQ(b->Top(), 0);
    }
}

TEST_F(SetupCtrlsBoardImage, settersRunChangeHandlingOnlyOnChange)
{
    struct Setter {
        const char* name;
        void (TBoardImage::*set)(bool);
        bool (TBoardImage::*get)() const;
    };
    // Member function pointers let one loop try all four properties in the same way.
    const Setter setters[] = {{"Stretch", &TBoardImage::SetStretch, &TBoardImage::Stretch},
                              {"Center", &TBoardImage::SetCenter, &TBoardImage::Center},
                              {"Transparent", &TBoardImage::SetTransparent, &TBoardImage::Transparent},
                              {"Scale", &TBoardImage::SetScale, &TBoardImage::Scale}};
    MakeForm();
    auto* b = new TCountingBoard(form);
    b->SetAutoSize(false);
    b->SetBounds(0, 0, 200, 100);
    b->SetParent(form);
    auto picture = PatternBitmap(100, 100);
    b->Picture()->Assign(picture.get());
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        // Reading the current value first keeps the test independent of the defaults, since Scale
        // starts on and the other three start off. The values are not put back, so Center is tried
        // with Stretch already on.
        const bool current = (b->*s.get)();
        b->Invalidations = 0;
        (b->*s.set)(current);
        EXPECT_EQ(b->Invalidations, 0);
        (b->*s.set)(!current);
        EXPECT_EQ((b->*s.get)(), !current);
        // At least one, because a change may ask for more than one repaint.
        EXPECT_GE(b->Invalidations, 1);
    }
}

// The two highlights share title, kind and board image, which is what links them, so the tests can
// see what is passed on from one to the other.
class SetupCtrlsBoardStart : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        MakeForm();
        MakeBoard();
        first = AddHighlight("Jumper", htSettings, Bounds(20, 30, 60, 60));
        linked = AddHighlight("Jumper", htSettings, Bounds(200, 30, 60, 60));
        ShowForm();
    }
    TBoardHighlight* first = nullptr;
    TBoardHighlight* linked = nullptr;
};

TEST_F(SetupCtrlsBoardStart, demonstratesTheFirstHighlightWithItsPopupPinned)
{
    board->SetFirst(first);
    EXPECT_EQ(board->Perform(WM_BOARDSTART, 0, 0), 0);
    Settle();

    ASSERT_NE(first->PopupForm(), nullptr);
    EXPECT_TRUE(first->PopupForm()->Visible());
    EXPECT_TRUE(first->Pinned());
    EXPECT_TRUE(first->Hot());
    // The enter was passed on: the linked highlight lights up with the first.
    EXPECT_TRUE(linked->Hot());
    // Linked highlights share one popup: the second lights up but does not open its own.
    EXPECT_EQ(linked->PopupForm(), nullptr);
    TMenuItem* settingsMenu = KindMenu("&Settings");
    ASSERT_NE(settingsMenu, nullptr);
    // Both highlights come under a single menu entry. The check stops the test on failure because
    // the next line reads entry 0.
    ASSERT_EQ(settingsMenu->Count(), 1);
    EXPECT_TRUE(settingsMenu->Items(0)->Checked());
    EXPECT_EQ(Screen->ActiveForm(), first->PopupForm());
}

TEST_F(SetupCtrlsBoardStart, withoutFirstNothingHappens)
{
    // First starts out null, and the message is still answered with 0.
    EXPECT_EQ(board->Perform(WM_BOARDSTART, 0, 0), 0);
    Settle();
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_FALSE(first->Hot());
    TMenuItem* settingsMenu = KindMenu("&Settings");
    ASSERT_NE(settingsMenu, nullptr);
    // The entry is there before any popup opens, but it is not checked.
    EXPECT_FALSE(settingsMenu->Items(0)->Checked());
}

TEST_F(SetupCtrlsBoardStart, aClickOnThePictureIsAnOrdinaryClick)
{
    int clicks = 0, downs = 0;
    // Only clicks that name the board itself as sender are counted.
    board->OnClick = TNotifyEvent::FromFunction([&](TObject* sender) { clicks += sender == board; });
    board->OnMouseDown = TMouseEvent::FromFunction([&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        downs += button == mbLeft && x == 300 && y == 250;
    });
    // Read after the form was shown, because painting centres the board and so moves it from the
    // place MakeBoard gave it.
    const TRect before = board->BoundsRect();
    // This point is clear of both highlights, which reach no further than 260 across and 90 down.
    Pointer->MoveTo(At(board, 300, 250));
    Pointer->Click();
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(board->BoundsRect(), before);
    EXPECT_EQ(PopupCount(), 0);
}

class TBoardTestForm : public TForm {
public:
    T_CLASS_NAME(TBoardTestForm)
    using TForm::TForm;
};

TEST_F(SetupCtrlsBoardImage, corruptPictureDataFailsTheLayoutWithFileAndLine)
{
    RegisterSetupCtrlsClasses();
    RegisterRootClass<TBoardTestForm>("TBoardTestForm", "TForm");
    // Binary mode keeps the bytes as they are in the file, line ends included.
    std::ifstream in(SETUPCTRLS_DATA_DIR "/truncated_picture.lyt", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    std::stringstream text;
    text << in.rdbuf();

    auto* f = new TBoardTestForm(App);
    try {
        // The text is passed without its path, so the name that starts the error message is the
        // one given here.
        ReadLayout(f, text.str(), "truncated_picture.lyt");
        ADD_FAILURE() << "a truncated JPEG was accepted";
    } catch (const ELayoutError& e) {
        // Line 10 holds Picture.Data.
        EXPECT_EQ(std::string(e.what()).rfind("truncated_picture.lyt:10: ", 0), 0u) << e.what();
        // The message has to name the picture format as well, not just the place.
        EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos) << e.what();
    }
}

} // namespace
