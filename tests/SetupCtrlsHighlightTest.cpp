// The highlight control: its three pictures over the photograph, which one each state
// shows, title forms, which highlights are linked, and the relays between them.
#include "tests/support/SetupCtrlsTesting.h"

#include "SetupCtrlsFixture.h"

#include "SetupCtrls/BlendRing.h"

#include <algorithm>

namespace {

// A highlight of a derived class: never linked with plain highlights.
class TFancyHighlight : public TBoardHighlight {
public:
    T_CLASS_NAME(TFancyHighlight)
    using TBoardHighlight::TBoardHighlight;
};

// A derived board image: highlights on it are not on a board image.
class TFancyBoard : public TBoardImage {
public:
    // The class name is what counts when a highlight looks for its board image. TListeningBoard
    // below declares no name of its own and so still passes for a plain board image.
    T_CLASS_NAME(TFancyBoard)
    using TBoardImage::TBoardImage;
};

// A board image (same class name) that records the pointer notifications it hears.
class TListeningBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    void Dispatch(TMessage& m) override
    {
        // LParam tells which child a notification was passed up from, so a test can look for the
        // address of one highlight among the recorded values.
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE)
            Heard.push_back(m.LParam);
        TBoardImage::Dispatch(m);
    }
    std::vector<LPARAM> Heard;
};

// The tests work out the expected pictures for themselves. Beneath cuts out the background,
// Blended draws the reference ring over it, and Differences compares the result with what the
// highlight holds or paints.
class SetupCtrlsHighlight : public BoardFixture {
protected:
    // The board's picture at a rectangle of the board, as a bitmap.
    std::unique_ptr<TBitmap> Beneath(const TBitmap& boardPixels, TRect r)
    {
        // The rectangle has to lie within the board's pixels, because rows are copied at four
        // bytes a pixel without clipping.
        auto out = std::make_unique<TBitmap>();
        out->SetSize(r.Width(), r.Height());
        for (int y = 0; y < r.Height(); ++y)
            std::copy_n(boardPixels.ScanLine(r.Top + y) + 4 * r.Left, 4 * r.Width(), out->ScanLine(y));
        return out;
    }

    static std::unique_ptr<TBitmap> Blended(const TBitmap& background, float alpha, TColor color, bool whiteCore)
    {
        // The ring is blended into a copy, so one background can serve for the idle, bright and
        // lit pictures in turn.
        auto out = std::make_unique<TBitmap>();
        out->Assign(&background);
        // The size goes in as the last column and row, so a 64 by 48 picture passes 63 and 47. The
        // whole bitmap is reached from the first row by its stride.
        BlendRingReference(out->ScanLine(0), out->Stride(), out->Width() - 1, out->Height() - 1, alpha, color,
                           whiteCore);
        return out;
    }

    // Counts the rows that differ, not the pixels. Bitmaps of different size give -1, which fails
    // a check for 0 as well as a check for more than 0.
    static int Differences(const TBitmap& a, const TBitmap& b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return -1;
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            n += !std::equal(a.ScanLine(y), a.ScanLine(y) + 4 * a.Width(), b.ScanLine(y));
        return n;
    }

    // The board painted onto a bitmap, highlights included.
    std::unique_ptr<TBitmap> PaintBoard()
    {
        // Painting straight onto a bitmap needs no visible window, so this also works in a test
        // that has not shown its form.
        auto out = std::make_unique<TBitmap>();
        out->SetSize(board->Width(), board->Height());
        board->PaintHandler(out->Surface(), {0, 0}, Rect(0, 0, board->Width(), board->Height()));
        return out;
    }

    // Sends the entry directly to one highlight without moving the pointer, so only relays can
    // make another one hot.
    static void Enter(TBoardHighlight* h) { h->Perform(CM_MOUSEENTER, 0, 0); }
};

TEST_F(SetupCtrlsHighlight, newHighlightIsASettingsCircle)
{
    MakeForm();
    auto* h = new TBoardHighlight(form);
    EXPECT_EQ(h->Width(), 65);
    EXPECT_EQ(h->Height(), 65);
    EXPECT_EQ(h->HighlightType(), htSettings);
    // A colour holds blue, green and red from the high byte down, so this value is red plus green,
    // which is yellow.
    EXPECT_EQ(TBoardHighlightTesting::GlyphColor(h), static_cast<TColor>(0x0000FFFF));
    EXPECT_FLOAT_EQ(TBoardHighlightTesting::IdleAlpha(h), 0.5f);
    EXPECT_FLOAT_EQ(TBoardHighlightTesting::BrightAlpha(h), 1.0f);
    EXPECT_FLOAT_EQ(TBoardHighlightTesting::LitAlpha(h), 0.75f);
    EXPECT_TRUE(h->CreatePopup());
    // The pictures are made from the background at a paint, so a highlight that has not been
    // painted has none.
    EXPECT_FALSE(h->Hot() || h->Pinned() || h->PopupActive() || TBoardHighlightTesting::GlyphsReady(h));
    EXPECT_TRUE(h->ControlStyle().Contains(csReplicatable));
}

TEST_F(SetupCtrlsHighlight, glyphsAreTheRingOfTheKindBlendedOverWhatLiesBeneath)
{
    struct Kind {
        THighlightType type;
        TColor color;
        float idle, bright, lit;
    };
    // The colours are blue, yellow and red. Options is the faint one, at 0.25 idle and 0.5 lit
    // where the other two have 0.5 and 0.75.
    const Kind kinds[] = {{htOptions, 0x00FF0000, 0.25f, 1.0f, 0.5f},
                          {htSettings, 0x0000FFFF, 0.5f, 1.0f, 0.75f},
                          {htCalibration, 0x000000FF, 0.5f, 1.0f, 0.75f}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << int(k.type));
        MakeForm();
        MakeBoard();
        // The rectangles overlap from 60, 50 to 84, 78, an area 24 by 28, so an error in the
        // painting order shows in the second highlight's background.
        const TRect first = Bounds(20, 30, 64, 48), second = Bounds(60, 50, 41, 70);
        TBoardHighlight* a = AddHighlight("A", k.type, first);
        // Painted after a and partly over it: its background holds a's idle picture.
        TBoardHighlight* b = AddHighlight("B", k.type, second);
        // Showing the form brings the first paint, which builds the pictures that the next two
        // lines rely on.
        ShowForm();
        ASSERT_TRUE(TBoardHighlightTesting::GlyphsReady(a));
        ASSERT_TRUE(TBoardHighlightTesting::GlyphsReady(b));

        // MakeBoard stretches a pattern of the board's own size, so it is drawn pixel for pixel
        // and a fresh copy of the pattern equals the bare board.
        auto pattern = PatternBitmap(board->Width(), board->Height());
        auto underA = Beneath(*pattern, first);
        EXPECT_EQ(Differences(*TBoardHighlightTesting::IdleGlyph(a), *Blended(*underA, k.idle, k.color, false)), 0);
        // Only the bright picture is drawn with the white core.
        EXPECT_EQ(Differences(*TBoardHighlightTesting::BrightGlyph(a), *Blended(*underA, k.bright, k.color, true)), 0);
        EXPECT_EQ(Differences(*TBoardHighlightTesting::LitGlyph(a), *Blended(*underA, k.lit, k.color, false)), 0);

        // Writes the first highlight's idle picture into the pattern, as the paint has done on the
        // board. This has to come after its own background was cut out and before the second one's
        // is.
        auto idleA = Blended(*underA, k.idle, k.color, false);
        for (int y = 0; y < first.Height(); ++y)
            std::copy_n(idleA->ScanLine(y), 4 * first.Width(), pattern->ScanLine(first.Top + y) + 4 * first.Left);
        auto underB = Beneath(*pattern, second);
        EXPECT_EQ(Differences(*TBoardHighlightTesting::IdleGlyph(b), *Blended(*underB, k.idle, k.color, false)), 0);
        DropForm();
    }
}

TEST_F(SetupCtrlsHighlight, onAScaledSurfaceTheRingsAreBuiltInDevicePixels)
{
    MakeForm();
    MakeBoard();
    const TRect at = Bounds(20, 30, 64, 48);
    TBoardHighlight* h = AddHighlight("A", htSettings, at);
    auto paintAtScale2 = [&] {
        auto out = std::make_unique<TBitmap>();
        out->SetSize(2 * board->Width(), 2 * board->Height());
        // The surface is twice the board's size but the paint still gets the board's own
        // coordinates, so the scale alone accounts for the larger output.
        TSurface surface = out->Surface();
        surface.Scale = 2.0;
        board->PaintHandler(surface, {0, 0}, Rect(0, 0, board->Width(), board->Height()));
        return out;
    };
    // The hidden highlight leaves the bare board for comparison. The form has not been shown, so
    // the paint that first builds the pictures is the scaled one.
    h->SetVisible(false);
    auto photo = paintAtScale2();
    h->SetVisible(true);
    auto shown = paintAtScale2();

    // The rules of the blend hold over the device pixels beneath, 128 by 96.
    const TRect device = Bounds(2 * at.Left, 2 * at.Top, 2 * at.Width(), 2 * at.Height());
    ASSERT_EQ(TBoardHighlightTesting::IdleGlyph(h)->Width(), device.Width());
    ASSERT_EQ(TBoardHighlightTesting::IdleGlyph(h)->Height(), device.Height());
    // The background comes from a real paint here, not from the pattern, because at double size
    // the photograph is enlarged and no longer matches the pattern pixel for pixel.
    EXPECT_EQ(
        Differences(*TBoardHighlightTesting::IdleGlyph(h), *Blended(*Beneath(*photo, device), 0.5f, 0x0000FFFF, false)),
        0);
    EXPECT_EQ(Differences(*TBoardHighlightTesting::BrightGlyph(h),
                          *Blended(*Beneath(*photo, device), 1.0f, 0x0000FFFF, true)),
              0);
    // and the picture is shown one pixel for one.
    EXPECT_EQ(Differences(*Beneath(*shown, device), *TBoardHighlightTesting::IdleGlyph(h)), 0);
}

TEST_F(SetupCtrlsHighlight, stateChoosesThePicturePainted)
{
    MakeForm();
    MakeBoard();
    const TRect r = Bounds(40, 40, 80, 60);
    TBoardHighlight* h = AddHighlight("Jumper", htSettings, r);
    // An entry would otherwise open a popup, and that makes the highlight popup active on its own,
    // so the two states could not be set separately.
    h->SetCreatePopup(false);
    ShowForm();
    struct Case {
        bool hot, active;
        TBitmap* (*glyph)(const TBoardHighlight*);
        const char* what;
    };
    // Either state alone gives the lit picture, and only both together give the bright one.
    const Case cases[] = {{false, false, &TBoardHighlightTesting::IdleGlyph, "idle"},
                          {true, false, &TBoardHighlightTesting::LitGlyph, "hot: lit"},
                          {false, true, &TBoardHighlightTesting::LitGlyph, "popup active: lit"},
                          {true, true, &TBoardHighlightTesting::BrightGlyph, "hot and active: bright"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The highlight is carried over from case to case. Without this, a hot state from the case
        // before would remain.
        h->ClearHot();
        if (c.hot)
            Enter(h);
        // The second argument turns the relay off, so only this highlight changes.
        h->SetPopupActive(c.active, false);
        ASSERT_EQ(h->Hot(), c.hot);
        auto painted = PaintBoard();
        EXPECT_EQ(Differences(*Beneath(*painted, r), *c.glyph(h)), 0);
    }
    // The three pictures really differ, so the cases above tell them apart.
    EXPECT_GT(Differences(*TBoardHighlightTesting::IdleGlyph(h), *TBoardHighlightTesting::LitGlyph(h)), 0);
    EXPECT_GT(Differences(*TBoardHighlightTesting::LitGlyph(h), *TBoardHighlightTesting::BrightGlyph(h)), 0);
}

TEST_F(SetupCtrlsHighlight, kindChangeAfterTheFirstPaintKeepsThePicturesUnlessDesigning)
{
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "run time");
        MakeForm();
        MakeBoard();
        TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(40, 40, 80, 60));
        h->SetDesigning(designing);
        ShowForm();
        // A copy, because the highlight may rebuild its own bitmap after the kind changes.
        TBitmap before;
        before.Assign(TBoardHighlightTesting::IdleGlyph(h));

        // Settings and calibration share the idle strength 0.5, so any change in the idle picture
        // comes from the colour alone.
        h->SetHighlightType(htCalibration);
        EXPECT_EQ(TBoardHighlightTesting::GlyphColor(h), static_cast<TColor>(0x000000FF));
        // The new colour is known at once in both modes, but pictures are built while painting, so
        // the comparison has to wait for another paint.
        auto painted = PaintBoard();
        const bool changed = Differences(before, *TBoardHighlightTesting::IdleGlyph(h)) != 0;
        EXPECT_EQ(changed, designing);
        // In both modes the board must show the idle picture that the highlight holds, whether it
        // was rebuilt or kept.
        EXPECT_EQ(Differences(*Beneath(*painted, h->BoundsRect()), *TBoardHighlightTesting::IdleGlyph(h)), 0);
        DropForm();
    }
}

TEST_F(SetupCtrlsHighlight, titleFormsDropAmpersandsAndReduceToAnIdentifier)
{
    struct Case {
        const char* title;
        const char* plain;
        // The identifier keeps ASCII letters, digits and underscores but drops digits at the
        // start. "3-pin header" becomes "pinheader" and "12" becomes empty, while the 5 in "Jumper
        // J5" stays.
        const char* ident;
    };
    // Both ampersands of a doubled pair go, so "A&&B" gives "AB". The literals with the two-byte
    // UTF-8 letter are split after the escape because the b and e that follow are hex digits and
    // would be read as part of it.
    const Case cases[] = {
        {"Connector", "Connector", "Connector"},
        {"&Jumper J5", "Jumper J5", "JumperJ5"},
        {"3-pin header", "3-pin header", "pinheader"},
        {"12", "12", ""},
        {"&&", "", ""},
        {"A&&B", "AB", "AB"},
        {"_x y", "_x y", "_xy"},
        {"a.b", "a.b", "ab"},
        {"\xC3\x9C"
         "ber-Schalter 2",
         "\xC3\x9C"
         "ber-Schalter 2",
         "berSchalter2"},
        {"", "", ""},
    };
    MakeForm();
    auto* h = new TBoardHighlight(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        h->SetTitle(c.title);
        // The title itself keeps its ampersands; only the two derived forms lose them.
        EXPECT_EQ(h->Title(), c.title);
        EXPECT_EQ(h->PlainTitle(), c.plain);
        EXPECT_EQ(h->TitleIdent(), c.ident);
    }
}

TEST_F(SetupCtrlsHighlight, onlyExactTitleAndKindOnTheSameBoardImageLink)
{
    struct Case {
        const char* what;
        const char* otherTitle;
        THighlightType otherKind;
        bool derived, otherBoard, linked;
    };
    // The rows after the first change one condition each, so a failure points to the rule that was
    // broken.
    const Case cases[] = {
        {"same title and kind", "Jumper", htSettings, false, false, true},
        {"title differs in case", "jumper", htSettings, false, false, false},
        {"title differs in an ampersand only", "&Jumper", htSettings, false, false, false},
        {"other kind", "Jumper", htCalibration, false, false, false},
        {"derived class", "Jumper", htSettings, true, false, false},
        {"other board image", "Jumper", htSettings, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        MakeBoard(300, 200, 10, 10);
        // Both highlights lie on the same board unless the case asks for a second one on the same
        // form.
        TBoardImage* otherBoard = board;
        if (c.otherBoard) {
            otherBoard = new TBoardImage(form);
            otherBoard->SetAutoSize(false);
            otherBoard->SetBounds(320, 10, 300, 200);
            otherBoard->SetParent(form);
        }
        TBoardHighlight* a = AddHighlight("Jumper", htSettings, Bounds(10, 10, 40, 40));
        TBoardHighlight* b = c.derived ? new TFancyHighlight(form) : new TBoardHighlight(form);
        b->SetTitle(c.otherTitle);
        b->SetHighlightType(c.otherKind);
        b->SetBounds(100, 10, 40, 40);
        b->SetParent(otherBoard);
        // Without popups the entry can only set the hot state and relay it, so nothing but the
        // link can affect the other highlight.
        a->SetCreatePopup(false);
        b->SetCreatePopup(false);

        Enter(a);
        EXPECT_TRUE(a->Hot());
        EXPECT_EQ(b->Hot(), c.linked);
        // The second argument asks for the relay. The popup state has to follow the same link rule
        // as the entry did above.
        a->SetPopupActive(true, true);
        EXPECT_EQ(b->PopupActive(), c.linked);
        DropForm();
    }
}

TEST_F(SetupCtrlsHighlight, highlightOffABoardImageShowsItsPopupButRelaysNothingAndHasNoEntry)
{
    MakeForm();
    // The derived class name makes this something other than a board image to the highlights,
    // although it behaves like one and has the menu set.
    board = new TFancyBoard(form);
    board->SetAutoSize(false);
    board->SetBounds(100, 50, 400, 300);
    board->SetMenu(menu);
    board->SetParent(form);
    TBoardHighlight* a = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    TBoardHighlight* b = AddHighlight("Jumper", htSettings, Bounds(200, 20, 60, 60));
    ShowForm();
    // The form's menu was given to the board, yet the highlight finds none, so no entry is added
    // next to File and Help.
    EXPECT_EQ(TBoardHighlightTesting::BoardMenu(a), nullptr);
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Help"}));

    Hover(a);
    ASSERT_NE(a->PopupForm(), nullptr);
    EXPECT_TRUE(a->PopupForm()->Visible());
    EXPECT_TRUE(a->Hot());
    // The two highlights match in title and kind, so only the missing board image keeps the entry
    // from being passed on.
    EXPECT_FALSE(b->Hot());
    EXPECT_TRUE(a->PopupActive());
    EXPECT_FALSE(b->PopupActive());
}

TEST_F(SetupCtrlsHighlight, popupActiveReachesEveryLinkedHighlightWhileTheyMoveToTheFront)
{
    MakeForm();
    MakeBoard();
    // Linked highlights side by side and between others: a walk that stepped on after
    // each move to the front would skip one.
    std::vector<TBoardHighlight*> linked, others;
    auto add = [&](bool isLinked, const char* title, THighlightType kind) {
        const int i = int(linked.size() + others.size());
        // The index counts both groups, so the highlights lie in a row in the order they are
        // added. The seventh starts at 10 + 45 * 6 = 280 and ends at 320, within the board's width
        // of 400.
        TBoardHighlight* h = AddHighlight(title, kind, Bounds(10 + 45 * i, 10, 40, 40));
        (isLinked ? linked : others).push_back(h);
    };
    // Three linked highlights come one after another and a fourth follows a gap. The others differ
    // in the title, the kind or only the case of the title.
    add(true, "Jumper", htSettings);
    add(true, "Jumper", htSettings);
    add(true, "Jumper", htSettings);
    add(false, "Switch", htSettings);
    add(true, "Jumper", htSettings);
    add(false, "Jumper", htOptions);
    add(false, "jumper", htSettings);
    for (TBoardHighlight* h : linked)
        h->SetCreatePopup(false);

    // Starting from the second one shows that the relay reaches highlights that come before the
    // sender as well as after it.
    linked[1]->SetPopupActive(true, true);
    for (TBoardHighlight* h : linked)
        EXPECT_TRUE(h->PopupActive()) << h->Name();
    for (TBoardHighlight* h : others)
        EXPECT_FALSE(h->PopupActive()) << h->Name();
    // All linked highlights now lie in front of the others.
    std::vector<TControl*> order = board->ControlsSnapshot();
    // The front-most controls come last in the list. With 4 linked highlights out of 7, positions
    // 3 to 6 must hold them, in whatever order.
    for (std::size_t i = order.size() - linked.size(); i < order.size(); ++i)
        EXPECT_NE(std::find(linked.begin(), linked.end(), order[i]), linked.end()) << "position " << i;

    // Switching off is sent from another highlight than switching on was, so any linked one can
    // end the state for the whole group.
    linked[3]->SetPopupActive(false, true);
    for (TBoardHighlight* h : linked)
        EXPECT_FALSE(h->PopupActive()) << h->Name();

    // Without relay only the highlight itself changes.
    linked[0]->SetPopupActive(true, false);
    EXPECT_TRUE(linked[0]->PopupActive());
    EXPECT_FALSE(linked[2]->PopupActive());
}

TEST_F(SetupCtrlsHighlight, repeatedEntryOrLeaveChangesNothing)
{
    MakeForm();
    MakeBoard();
    TBoardHighlight* a = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    TBoardHighlight* b = AddHighlight("Jumper", htSettings, Bounds(200, 20, 60, 60));
    a->SetCreatePopup(false);
    b->SetCreatePopup(false);
    Enter(a);
    ASSERT_TRUE(b->Hot());
    // Clears the second highlight while the first stays hot. If the repeated entry were relayed,
    // it would become hot again.
    b->ClearHot();
    Enter(a);
    EXPECT_FALSE(b->Hot()) << "an entry into a hot highlight was relayed";

    // A popup stays open when a highlight that is not hot hears of a leave.
    TBoardHighlight* c = AddHighlight("Switch", htOptions, Bounds(20, 120, 60, 60));
    // Shown only now, since the first half sends its messages directly and the second half needs a
    // real pointer and popup.
    ShowForm();
    Hover(c);
    ASSERT_NE(c->PopupForm(), nullptr);
    // The pointer is still over the highlight, so the leave that follows finds it no longer hot.
    // The popup must not close on that.
    c->ClearHot();
    Pointer->MoveTo(EmptySpot());
    Settle();
    EXPECT_TRUE(c->PopupForm()->Visible());
}

TEST_F(SetupCtrlsHighlight, theBoardImageNeverHearsOfThePointerOverAHighlight)
{
    MakeForm();
    auto* listening = new TListeningBoard(form);
    listening->SetAutoSize(false);
    listening->SetBounds(100, 50, 400, 300);
    listening->SetMenu(menu);
    listening->SetParent(form);
    board = listening;
    TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    h->SetCreatePopup(false);
    ShowForm();
    // Starting over the bare board makes the pointer cross from the board to the highlight and
    // back, so the highlight gets both an entry and a leave.
    Pointer->MoveTo(At(board, 200, 200));
    Hover(h);
    Pointer->MoveTo(At(board, 200, 200));
    Settle();
    // The entry did arrive, so the count of 0 below is not due to a pointer that missed. The
    // highlight is still hot because it has no popup whose closing would clear it.
    ASSERT_TRUE(h->Hot());
    const LPARAM fromHighlight = reinterpret_cast<LPARAM>(h);
    EXPECT_EQ(std::count(listening->Heard.begin(), listening->Heard.end(), fromHighlight), 0);
    EXPECT_FALSE(listening->Heard.empty()) << "the board hears of the pointer over itself";
}

TEST_F(SetupCtrlsHighlight, withoutPopupStaysHotUntilALinkedPopupCloses)
{
    MakeForm();
    MakeBoard();
    TBoardHighlight* quiet = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    quiet->SetCreatePopup(false);
    TBoardHighlight* loud = AddHighlight("Jumper", htSettings, Bounds(200, 20, 60, 60));
    TBoardHighlight* alone = AddHighlight("Switch", htSettings, Bounds(20, 120, 60, 60));
    alone->SetCreatePopup(false);
    ShowForm();

    Hover(alone);
    // No highlight is linked with this one, so no popup closes that could clear it, and leaving
    // alone does not.
    Pointer->MoveTo(EmptySpot());
    Settle();
    EXPECT_TRUE(alone->Hot());
    EXPECT_EQ(alone->PopupForm(), nullptr);
    // Hot without an active popup shows the lit picture, not the bright one.
    EXPECT_EQ(Differences(*Beneath(*PaintBoard(), alone->BoundsRect()), *TBoardHighlightTesting::LitGlyph(alone)), 0);

    Hover(quiet);
    ASSERT_TRUE(quiet->Hot());
    // The pointer is over this highlight, but the popup belongs to the linked one that may create
    // it.
    EXPECT_EQ(quiet->PopupForm(), nullptr);
    // The relayed entry made the linked highlight build the popup.
    ASSERT_NE(loud->PopupForm(), nullptr);
    EXPECT_TRUE(loud->Hot());
    // Leaving unpinned closes the linked popup, which clears both.
    Pointer->MoveTo(EmptySpot());
    Settle();
    EXPECT_FALSE(quiet->Hot());
    EXPECT_FALSE(loud->PopupForm()->Visible());
    EXPECT_FALSE(loud->Hot());
    // The closing popup clears only the highlights linked with its own, so the one titled "Switch"
    // is still hot from before.
    EXPECT_TRUE(alone->Hot());
}

} // namespace
