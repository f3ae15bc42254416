// The highlight's popup window: how it is built from the radio panel, where it goes,
// when it opens, stays and closes.
#include "tests/support/SetupCtrlsTesting.h"

#include "SetupCtrlsFixture.h"

#include "framework/controls/SizeConstraints.h"
#include "framework/extctrls/StatusBar.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Memo.h"

#include <algorithm>

namespace {

// Hovers, clicks and moves a simulated pointer over a board and checks the popup window that a
// highlight builds, from its layout and place on the screen to when it stays or closes. The first
// hover builds the window, closing only hides it, and a later hover shows the same one again. Two
// kinds of pinning run through the tests: a click keeps the popup until it is closed, while moving
// into it keeps it until the pointer leaves. The helpers compare one pixel of the painted board
// with the same pixel of a highlight's pictures to tell which picture is shown.
class SetupCtrlsPopup : public BoardFixture {
protected:
    // Gives nullptr both for an unknown name and for a component that is not a control.
    static TControl* Child(TPopupForm* popup, const char* name)
    {
        return dynamic_cast<TControl*>(popup->FindComponent(name));
    }

    // The board painted onto a bitmap, and the part of it that a control covers.
    TColor BoardPixel(TControl* c, int x, int y)
    {
        // Paints the whole board afresh on each call, so the pixel shows the present state and not
        // what was last on the screen. The coordinates x and y count from the control's own
        // corner.
        TBitmap out;
        out.SetSize(board->Width(), board->Height());
        board->PaintHandler(out.Surface(), {0, 0}, Rect(0, 0, board->Width(), board->Height()));
        return PixelOf(out, c->Left() + x, c->Top() + y);
    }

    // A pixel on the ring's centre line, left of the middle.
    static TPoint RingPixel(TControl* c) { return {c->Width() / 16, c->Height() / 2}; }

    // For a highlight of 60 x 60 this is the pixel 3, 30.
    TColor Shown(TBoardHighlight* h) { return BoardPixel(h, RingPixel(h).X, RingPixel(h).Y); }
    static TColor GlyphPixel(TBitmap* glyph, TBoardHighlight* h)
    {
        // Takes the same spot as Shown does, so that the two colours can be compared directly.
        return PixelOf(*glyph, RingPixel(h).X, RingPixel(h).Y);
    }

    void ExpectClassicToolFrame()
    {
        // The test screen has no window manager: a tool window keeps the classic frame's
        // room, 4 pixels around and a 16-pixel caption.
        auto probe = std::make_unique<TForm>(nullptr);
        // The margins add 4 + 4 = 8 to the width and 20 + 4 = 24 to the height, the sums that the
        // expected sizes here use. A failure ends this helper but not the test that called it.
        probe->SetBorderStyle(bsSizeToolWin);
        ASSERT_EQ(probe->NonClientMargins(), (TRect{4, 20, 4, 4})) << "these expectations assume the classic frame";
    }
};

TEST_F(SetupCtrlsPopup, isBuiltAroundTheRadioPanel)
{
    ExpectClassicToolFrame();
    // The columns follow from the panel. Client height is panel height + memo height + 51, where
    // 51 is 1 above the memo, 6 below it, 25 for the buttons and 19 for the status bar. So
    // buttonTop is the client height - 44 and memoTop the panel height + 1. Next is centred, (186
    // - 58) / 2 = 64, and Done ends 6 before the right edge, 186 - 58 - 6 = 122.
    struct Case {
        TRect panel;
        int memoHeight;
        TAnchors finalAnchors;
        int clientWidth, clientHeight; // after the minimum outer size of 194 x 122
        int buttonTop, nextLeft, doneLeft, memoTop;
    };
    const Case cases[] = {
        // 150 x (20 + 58 + 51): 158 wide with the frame, widened to 194 outside.
        {Bounds(500, 80, 150, 20), 58, {akLeft, akTop}, 186, 129, 85, 64, 122, 21},
        // 233 x (40 + 30 + 51): 145 high with the frame, above the minimum.
        {Bounds(450, 60, 233, 40), 30, {akLeft, akTop, akRight}, 233, 121, 77, 87, 169, 41},
        {Bounds(300, 10, 300, 100), 58, {akLeft, akTop, akRight, akBottom}, 300, 209, 165, 121, 236, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel.Width() << "x" << c.panel.Height());
        MakeForm();
        MakeBoard();
        TRadioPanel* panel = AddPanel(c.panel, "First line");
        panel->Lines()->Add("Second line");
        panel->SetMemoHeight(c.memoHeight);
        panel->SetFinalAnchors(c.finalAnchors);
        // Counts the panel's OnActivate, which the popup raises on becoming the active window: one
        // hover, one activation.
        int activations = 0;
        panel->OnActivate = TNotifyEvent::FromFunction([&](TObject*) { ++activations; });
        TBoardHighlight* h = AddHighlight("&Jumper", htCalibration, Bounds(20, 20, 60, 60));
        h->SetRadioPanel(panel);
        ShowForm();
        Hover(h);

        TPopupForm* popup = h->PopupForm();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Owner(), h);
        EXPECT_EQ(popup->Highlight, h);
        // The ampersand of the title is dropped for the window's caption.
        EXPECT_EQ(popup->Caption(), "Jumper");
        // The tag holds the highlight's kind as a number, 2 for htCalibration. Together with the
        // caption it identifies the popup of a title and kind.
        EXPECT_EQ(popup->Tag(), 2);
        EXPECT_EQ(popup->BorderStyle(), bsSizeToolWin);
        EXPECT_EQ(popup->FormStyle(), fsStayOnTop);
        EXPECT_FALSE(popup->AutoScroll());
        EXPECT_EQ(popup->Position(), poDesigned);
        EXPECT_TRUE(popup->OnClose == TCloseEvent(h, &TBoardHighlight::PopupClose));
        EXPECT_EQ(popup->ClientWidth(), c.clientWidth);
        EXPECT_EQ(popup->ClientHeight(), c.clientHeight);
        // The size it was built with becomes its minimum.
        EXPECT_EQ(popup->Constraints()->MinWidth(), popup->Width());
        EXPECT_EQ(popup->Constraints()->MinHeight(), popup->Height());
        // Designed 100, 50 and centred to 200, 159: the popup keeps the panel's offset.
        EXPECT_EQ(popup->Left(), board->Left() - 100 + c.panel.Left);
        // For the first case this gives 200 - 100 + 500 = 600 across and 159 - 50 + 80 = 189 down.
        EXPECT_EQ(popup->Top(), board->Top() - 50 + c.panel.Top);
        EXPECT_TRUE(popup->Visible());
        EXPECT_EQ(activations, 1);

        // The panel itself moves into the popup, to its top left corner; it is not copied. From
        // then on it is visible, has its final anchors and takes the focus when the popup opens.
        EXPECT_EQ(panel->Parent(), popup);
        EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, c.panel.Width(), c.panel.Height()));
        EXPECT_TRUE(panel->Visible());
        EXPECT_TRUE(panel->InPopup());
        EXPECT_EQ(panel->Anchors(), c.finalAnchors);
        EXPECT_EQ(popup->ActiveControl(), panel);

        struct Expected {
            const char* name;
            TRect bounds;
            TAnchors anchors;
        };
        // With the first case's 186 x 129 the status bar is at 0, 110 and the memo at 6, 21 with a
        // width of 174, which leaves 6 on either side.
        const int cw = c.clientWidth, ch = c.clientHeight;
        const Expected children[] = {
            {"PopupStatus", Bounds(0, ch - 19, cw, 19), {akLeft, akRight, akBottom}},
            {"PreviousButton", Bounds(6, c.buttonTop, 58, 25), {akLeft, akBottom}},
            {"NextButton", Bounds(c.nextLeft, c.buttonTop, 58, 25), {akBottom}},
            {"DoneButton", Bounds(c.doneLeft, c.buttonTop, 58, 25), {akRight, akBottom}},
            {"StatusMemo", Bounds(6, c.memoTop, cw - 12, c.memoHeight), {akLeft, akTop, akRight, akBottom}},
        };
        for (const Expected& e : children) {
            SCOPED_TRACE(e.name);
            TControl* child = Child(popup, e.name);
            // Stops at a missing child, so the casts and calls after this loop can rely on each of
            // the five being there.
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->Parent(), popup);
            EXPECT_EQ(child->BoundsRect(), e.bounds);
            EXPECT_EQ(child->Anchors(), e.anchors);
        }
        auto* status = static_cast<TStatusBar*>(Child(popup, "PopupStatus"));
        EXPECT_EQ(popup->PopupStatus, status);
        EXPECT_EQ(status->Align(), alNone);
        ASSERT_EQ(status->PanelCount(), 1);
        EXPECT_EQ(status->Panels(0)->Bevel(), pbNone);
        EXPECT_EQ(Child(popup, "PreviousButton")->Caption(), "Previous");
        EXPECT_EQ(Child(popup, "NextButton")->Caption(), "Next");
        EXPECT_EQ(Child(popup, "DoneButton")->Caption(), "Done");
        // The buttons call the highlight that built the popup.
        EXPECT_TRUE(Child(popup, "PreviousButton")->OnClick == TNotifyEvent(h, &TBoardHighlight::PreviousClick));
        EXPECT_TRUE(Child(popup, "NextButton")->OnClick == TNotifyEvent(h, &TBoardHighlight::NextClick));
        EXPECT_TRUE(Child(popup, "DoneButton")->OnClick == TNotifyEvent(h, &TBoardHighlight::DoneClick));
        auto* memo = static_cast<TMemo*>(Child(popup, "StatusMemo"));
        EXPECT_TRUE(memo->ReadOnly());
        EXPECT_EQ(memo->ScrollBars(), ssVertical);
        EXPECT_EQ(memo->Lines()->Text(), panel->Lines()->Text());
        EXPECT_EQ(panel->LinkedMemo(), memo);
        // A copy: later changes of the panel's text do not reach the popup.
        panel->Lines()->Add("Third line");
        EXPECT_EQ(memo->Lines()->Count(), 2);
        DropForm();
    }
}

TEST_F(SetupCtrlsPopup, withoutRadioPanelIsPlacedBelowTheBoardImage)
{
    ExpectClassicToolFrame();
    MakeForm();
    MakeBoard();
    TBoardHighlight* h = AddHighlight("Switch", htOptions, Bounds(20, 20, 60, 60));
    ShowForm();
    Hover(h);
    TPopupForm* popup = h->PopupForm();
    ASSERT_NE(popup, nullptr);
    // Without a panel there is no designed place to keep, so the popup goes under the board's left
    // edge at a fixed outer size. The 300 and 38 count from the board's top.
    EXPECT_EQ(popup->BoundsRect(), Bounds(board->Left(), board->Top() + 300 + 38, 194, 141));
    EXPECT_EQ(popup->Tag(), 0);
    auto* memo = static_cast<TMemo*>(Child(popup, "StatusMemo"));
    ASSERT_NE(memo, nullptr);
    // 194 x 141 outside, so 186 x 117 inside the tool window's frame.
    EXPECT_EQ(memo->BoundsRect(), Bounds(6, 9, 174, 58));
    EXPECT_EQ(memo->Lines()->Count(), 0);
    // With no panel to take the focus, Done gets it.
    EXPECT_EQ(popup->ActiveControl(), Child(popup, "DoneButton"));
    EXPECT_FALSE(popup->OnActivate);
    // The user may enlarge it, not shrink it below its built size.
    popup->SetBounds(popup->Left(), popup->Top(), 150, 100);
    EXPECT_EQ(popup->Width(), 194);
    EXPECT_EQ(popup->Height(), 141);
    popup->SetBounds(popup->Left(), popup->Top(), 250, 200);
    EXPECT_EQ(popup->Width(), 250);
    EXPECT_EQ(popup->Height(), 200);
}

TEST_F(SetupCtrlsPopup, isKeptOnTheScreen)
{
    ExpectClassicToolFrame();
    struct Case {
        const char* what;
        TRect panel;
        int left, top;
    };
    // The board stays where it was designed, so the popup would go where the panel is.
    const Case cases[] = {
        {"fits", Bounds(600, 300, 150, 20), 600, 300},
        {"beyond the right edge", Bounds(1200, 100, 150, 20), 1280 - 194, 100},
        {"beyond the bottom edge", Bounds(100, 1000, 150, 20), 100, 1024 - (129 + 24)},
        {"negative left and top", Bounds(-30, -40, 150, 20), 0, 0},
        {"wider than the screen", Bounds(50, 10, 1400, 20), 1280 - (1400 + 8), 10},
        {"wider than the screen, left negative", Bounds(-10, 10, 1400, 20), 0, 10},
        {"taller than the screen", Bounds(10, 20, 150, 1100), 10, 1024 - (1100 + 58 + 51 + 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        MakeBoard();
        // Without centring the board has not moved from its designed place, so the panel's bounds
        // are the popup's wanted position unchanged.
        board->SetCenterOnForm(false);
        TRadioPanel* panel = AddPanel(c.panel);
        TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
        h->SetRadioPanel(panel);
        ShowForm();
        // The message goes straight to the highlight, so the place of the pointer plays no part in
        // the result.
        h->Perform(CM_MOUSEENTER, 0, 0);
        ASSERT_NE(h->PopupForm(), nullptr);
        // A negative coordinate becomes 0, and otherwise a popup that reaches too far is pushed
        // back to the far edge of the 1280 x 1024 screen: 1200 becomes 1280 - 194 = 1086. The two
        // rules do not combine. A window 1408 wide wanted at 50 ends at -128, its right edge on
        // the screen's, while one wanted at -10 stays at 0 and runs off the right.
        EXPECT_EQ(h->PopupForm()->Left(), c.left);
        EXPECT_EQ(h->PopupForm()->Top(), c.top);
        DropForm();
    }
}

TEST_F(SetupCtrlsPopup, hoveringAgainShowsTheSameWindowWhereTheUserLeftIt)
{
    MakeForm();
    MakeBoard();
    TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    h->SetRadioPanel(AddPanel(Bounds(500, 100, 150, 20)));
    ShowForm();
    Hover(h);
    TPopupForm* popup = h->PopupForm();
    ASSERT_NE(popup, nullptr);
    // Pinned by a click, so that the pointer can go to an empty spot below without closing the
    // popup.
    Pointer->Click();
    ASSERT_TRUE(h->Pinned());
    popup->SetBounds(300, 420, popup->Width() + 20, popup->Height());
    Pointer->MoveTo(EmptySpot());
    Settle();
    ASSERT_TRUE(popup->Visible());
    // Closing hides the window and keeps it; the same pointer is used again after the next hover.
    popup->Close(); // its close box
    Settle();
    ASSERT_FALSE(popup->Visible());

    Hover(h);
    EXPECT_EQ(h->PopupForm(), popup);
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_TRUE(popup->Visible());
    // The width is the built 194 plus the 20 added above, the height the built 129 + 24. Place and
    // size are those the user left.
    EXPECT_EQ(popup->BoundsRect(), Bounds(300, 420, 214, 129 + 24));
    // Closing ended the pin, and hovering does not set it again.
    EXPECT_FALSE(h->Pinned());
    EXPECT_EQ(Screen->ActiveForm(), popup);
    EXPECT_TRUE(h->PopupActive());
}

TEST_F(SetupCtrlsPopup, linkedHighlightsShareOnePopup)
{
    MakeForm();
    MakeBoard();
    TRadioPanel* panel = AddPanel(Bounds(500, 100, 150, 20));
    TBoardHighlight* a = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    TBoardHighlight* b = AddHighlight("Jumper", htSettings, Bounds(200, 20, 60, 60));
    a->SetRadioPanel(panel);
    // A panel may be given to both highlights; the second does not lose it to the first.
    b->SetRadioPanel(panel);
    ASSERT_EQ(b->RadioPanel(), panel);
    ShowForm();

    Hover(b);
    ASSERT_NE(b->PopupForm(), nullptr);
    // The highlight under the pointer owns the popup, yet both are hot and both count as active.
    EXPECT_EQ(a->PopupForm(), nullptr);
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_TRUE(a->Hot() && b->Hot());
    EXPECT_TRUE(a->PopupActive() && b->PopupActive());

    Pointer->MoveTo(EmptySpot());
    Settle();
    ASSERT_FALSE(b->PopupForm()->Visible());
    Hover(a);
    // Hovering the other one finds the existing popup through title and kind and builds none of
    // its own.
    EXPECT_EQ(a->PopupForm(), nullptr);
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_TRUE(b->PopupForm()->Visible());
    EXPECT_TRUE(a->Hot() && b->Hot());
}

TEST_F(SetupCtrlsPopup, aFormWithTheSameCaptionAndKindServesInsteadOfANewPopup)
{
    struct Case {
        const char* caption;
        std::intptr_t tag;
        bool visible, builds;
    };
    // The tag must equal the kind, 1 for htSettings, and the caption must equal the title without
    // its ampersand, letter case included. "Jumper" with tag 1 therefore serves, shown or hidden,
    // while "jumper", "&Jumper" or tag 0 do not and a popup is built.
    const Case cases[] = {
        {"Jumper", 1, false, false}, {"Jumper", 1, true, false},  {"Jumper", 0, false, true},
        {"jumper", 1, false, true},  {"&Jumper", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caption << " tag " << c.tag << (c.visible ? " shown" : " hidden"));
        MakeForm();
        MakeBoard();
        auto* foreign = new TForm(form);
        foreign->SetCaption(c.caption);
        foreign->SetTag(c.tag);
        foreign->SetBounds(900, 700, 200, 100);
        foreign->SetVisible(c.visible);
        TBoardHighlight* h = AddHighlight("&Jumper", htSettings, Bounds(20, 20, 60, 60));
        ShowForm();
        h->Perform(CM_MOUSEENTER, 0, 0);
        // The highlight lights up in either case, whether the window is its own or the form found.
        EXPECT_TRUE(h->Hot());
        EXPECT_EQ(h->PopupForm() != nullptr, c.builds);
        DropForm();
    }
}

// Sets up the board for the tests of a popup's whole course: one highlight with a radio panel, a
// linked one with the same title and kind, and one with another title that should stay out of it.
// Counters record the panel's activations and deactivations and the highlight's clicks. The form
// is shown in SetUp, so a test can begin by hovering.
class SetupCtrlsPopupCourse : public SetupCtrlsPopup {
protected:
    void SetUp() override
    {
        SetupCtrlsPopup::SetUp();
        MakeForm();
        MakeBoard();
        panel = AddPanel(Bounds(500, 100, 150, 20));
        panel->OnActivate = TNotifyEvent::FromFunction([this](TObject*) { ++activations; });
        panel->OnDeactivate = TNotifyEvent::FromFunction([this](TObject*) { ++deactivations; });
        h = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
        h->SetRadioPanel(panel);
        h->OnClick = TNotifyEvent::FromFunction([this](TObject*) { ++clicks; });
        linked = AddHighlight("Jumper", htSettings, Bounds(200, 20, 60, 60));
        other = AddHighlight("Switch", htSettings, Bounds(20, 150, 60, 60));
        ShowForm();
        // Looked up after ShowForm, as entries are made when the board is painted. The highlight
        // was added first, so its entry is at index 0; the linked one shares it.
        entry = KindMenu("&Settings") ? KindMenu("&Settings")->Items(0) : nullptr;
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->Caption(), "Jumper");
    }

    // The full state after closing, however it came about. The popup must have been built before,
    // since it stays as a hidden window. Neither linked highlight is hot, the entry is unchecked,
    // the leave rule is reset for the next opening and the board shows the idle picture again.
    void ExpectClosed()
    {
        ASSERT_NE(h->PopupForm(), nullptr);
        EXPECT_FALSE(h->PopupForm()->Visible());
        EXPECT_FALSE(h->Hot());
        EXPECT_FALSE(linked->Hot());
        EXPECT_FALSE(entry->Checked());
        EXPECT_FALSE(h->PopupForm()->CloseOnLeave);
        EXPECT_FALSE(h->PopupActive());
        EXPECT_EQ(Shown(h), GlyphPixel(TBoardHighlightTesting::IdleGlyph(h), h));
    }

    TRadioPanel* panel = nullptr;
    TBoardHighlight* h = nullptr;
    TBoardHighlight* linked = nullptr;
    TBoardHighlight* other = nullptr;
    TMenuItem* entry = nullptr;
    int activations = 0, deactivations = 0, clicks = 0;
};

TEST_F(SetupCtrlsPopupCourse, hoverShowsTheActivePopupAndBrightensTheLinkedHighlights)
{
    Hover(h);
    TPopupForm* popup = h->PopupForm();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(Screen->ActiveForm(), popup);
    EXPECT_EQ(activations, 1);
    // The linked highlight was not touched by the pointer, yet it follows in state and in picture.
    for (TBoardHighlight* x : {h, linked}) {
        EXPECT_TRUE(x->Hot()) << x->Name();
        EXPECT_TRUE(x->PopupActive()) << x->Name();
        EXPECT_EQ(Shown(x), GlyphPixel(TBoardHighlightTesting::BrightGlyph(x), x)) << x->Name();
    }
    EXPECT_FALSE(other->Hot() || other->PopupActive());
    EXPECT_FALSE(h->Pinned());
    EXPECT_FALSE(entry->Checked()) << "hovering alone checks nothing";
    // The bright highlights came to the front, over the others.
    std::vector<TControl*> order = board->ControlsSnapshot();
    ASSERT_EQ(order.size(), 3u);
    // The other highlight was added last. It can be first in the list, which is the back, only if
    // both bright ones were moved past it.
    EXPECT_EQ(order[0], other);
}

TEST_F(SetupCtrlsPopupCourse, leavingIntoThePopupPinsItUntilThePointerLeavesThePopup)
{
    Hover(h);
    TPopupForm* popup = h->PopupForm();
    ASSERT_NE(popup, nullptr);
    Pointer->MoveTo(At(popup, 100, 40));
    Settle();
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(h->Pinned());
    // This flag sets the pin by moving in apart from the pin by a click: both check the entry, but
    // with this one the popup closes when the pointer leaves it.
    EXPECT_TRUE(popup->CloseOnLeave);
    EXPECT_TRUE(entry->Checked());
    EXPECT_TRUE(h->Hot() && linked->Hot());

    // Moving within the popup, from one of its controls to another, keeps it.
    Pointer->MoveTo(CentreOf(Child(popup, "DoneButton")));
    Settle();
    EXPECT_TRUE(popup->Visible());

    Pointer->MoveTo(EmptySpot());
    Settle();
    ExpectClosed();
}

// Pinned by moving into it, the popup closes once the pointer has left its rectangle,
// frame and caption included, also when it walks out a pixel at a time: over the main
// window, which then reports the pointer, and where nothing of ours lies beyond.
TEST_F(SetupCtrlsPopupCourse, pinnedByMovingInItClosesWhenThePointerWalksOutOfItsFrame)
{
    struct Exit {
        const char* side;
        TPoint step;
    };
    const Exit exits[] = {{"left", {-1, 0}}, {"right", {1, 0}}, {"bottom", {0, 1}}, {"caption", {0, -1}}};
    // The rounds over the form come first. The popup stays where it was last put, so once the
    // second half has moved it beside the form, it would no longer open over the form.
    for (bool overTheForm : {true, false})
        for (const Exit& exit : exits) {
            SCOPED_TRACE(testing::Message() << exit.side << (overTheForm ? " over the form" : " beside it"));
            Hover(h);
            TPopupForm* popup = h->PopupForm();
            ASSERT_NE(popup, nullptr);
            if (!overTheForm)
                popup->SetBounds(900, 300, popup->Width(), popup->Height());
            // Makes sure that the popup really is past the form's right edge in the second half
            // and not in the first, so each half tests what its trace says.
            ASSERT_EQ(popup->BoundsRect().Left >= form->BoundsRect().Right, !overTheForm);
            // Starts in the middle of the client area, so each walk crosses the content and then
            // the frame or caption on its way out.
            TPoint p = At(popup, popup->ClientWidth() / 2, popup->ClientHeight() / 2);
            Pointer->MoveTo(p);
            Settle();
            ASSERT_TRUE(popup->CloseOnLeave);
            // One step is one pixel and one watch interval. As long as the pointer is inside the
            // rectangle the popup must survive the interval; the loop ends with the pointer on the
            // first pixel outside, and a single further interval has to close it.
            while (popup->BoundsRect().Contains(p)) {
                Clock.Advance(TApplication::FrameWatchMs);
                ASSERT_TRUE(popup->Visible()) << "closed at " << p.X << "," << p.Y;
                p = {p.X + exit.step.X, p.Y + exit.step.Y};
                Pointer->MoveTo(p);
            }
            Clock.Advance(TApplication::FrameWatchMs);
            Settle();
            ExpectClosed();
            // Takes the pointer off before the next round, so that the next hover enters the
            // highlight anew.
            Pointer->MoveTo(EmptySpot());
            Settle();
        }
}

// Leaving the highlight, the pointer is in the popup on the popup's rectangle, frame
// included: its left column and top row are in it, the column and row just past its
// right and bottom edges are not.
TEST_F(SetupCtrlsPopupCourse, leavingTheHighlightForThePopupsEdgesPinsItOnlyInside)
{
    Hover(h);
    TPopupForm* popup = h->PopupForm();
    ASSERT_NE(popup, nullptr);
    // The points below are worked out from this one rectangle, so each round checks that the popup
    // has come back to exactly the same place.
    const TRect r = popup->BoundsRect();
    const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    struct Case {
        const char* where;
        TPoint p;
        bool inside;
    };
    // Left and Top belong to the popup, Right and Bottom do not. With a left of 600 and a width of
    // 194, the column 793 is inside and 794 is outside.
    const Case cases[] = {
        {"left column", {r.Left, midY}, true},      {"left of it", {r.Left - 1, midY}, false},
        {"top row", {midX, r.Top}, true},           {"above it", {midX, r.Top - 1}, false},
        {"last column", {r.Right - 1, midY}, true}, {"right of it", {r.Right, midY}, false},
        {"last row", {midX, r.Bottom - 1}, true},   {"below it", {midX, r.Bottom}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // After a case that ended inside, this closes the pinned popup, so each case starts from a
        // fresh, unpinned hover.
        Pointer->MoveTo(EmptySpot());
        Settle();
        Hover(h);
        ASSERT_TRUE(popup->Visible());
        ASSERT_EQ(popup->BoundsRect(), r);
        Pointer->MoveTo(c.p);
        Settle();
        EXPECT_EQ(popup->Visible(), c.inside);
        // Inside, both must hold: pinned, and pinned in the way that ends when the pointer leaves.
        EXPECT_EQ(h->Pinned() && popup->CloseOnLeave, c.inside);
        EXPECT_EQ(entry->Checked(), c.inside);
    }
}

TEST_F(SetupCtrlsPopupCourse, backFromThePopupOntoTheHighlightShowsItAgainAtOnce)
{
    Hover(h);
    TPopupForm* popup = h->PopupForm();
    ASSERT_NE(popup, nullptr);
    Pointer->MoveTo(At(popup, 100, 40));
    Settle();
    ASSERT_TRUE(popup->CloseOnLeave);
    Hover(h);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(h->Hot());
    // The popup is back in the state of a first hover: shown but neither pinned nor set to close
    // on leaving it, and still the same single window.
    EXPECT_FALSE(h->Pinned());
    EXPECT_FALSE(popup->CloseOnLeave);
    EXPECT_EQ(PopupCount(), 1);
}

TEST_F(SetupCtrlsPopupCourse, leavingElsewhereClosesAnUnpinnedPopup)
{
    Hover(h);
    ASSERT_NE(h->PopupForm(), nullptr);
    Pointer->MoveTo(EmptySpot());
    Settle();
    ExpectClosed();
    // With the popup hidden, the main window becomes the active one again.
    EXPECT_EQ(Screen->ActiveForm(), form);
}

TEST_F(SetupCtrlsPopupCourse, clickPinsThePopupUntilDone)
{
    Hover(h);
    // The main window active again: the click brings the popup back to the front.
    form->BringToFront();
    Settle();
    ASSERT_EQ(Screen->ActiveForm(), form);
    Pointer->Click();
    Settle();
    EXPECT_EQ(Screen->ActiveForm(), h->PopupForm());
    // The highlight's own OnClick still runs in addition to the pinning.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(h->Pinned());
    EXPECT_TRUE(entry->Checked());
    // Pinned by a click, the popup has no leave rule, which is why the way through it and out
    // again below does not close it.
    EXPECT_FALSE(h->PopupForm()->CloseOnLeave);

    // Through the popup and out again: pinned by a click, it stays.
    Pointer->MoveTo(CentreOf(Child(h->PopupForm(), "StatusMemo")));
    Settle();
    Pointer->MoveTo(EmptySpot());
    Settle();
    EXPECT_TRUE(h->PopupForm()->Visible());
    EXPECT_TRUE(h->Hot());

    Pointer->MoveTo(CentreOf(Child(h->PopupForm(), "DoneButton")));
    Pointer->Click();
    Settle();
    ExpectClosed();
}

TEST_F(SetupCtrlsPopupCourse, anotherActiveWindowDimsTheHighlightsToLit)
{
    Hover(h);
    // The pin keeps the popup open while the pointer goes elsewhere, so that only the change of
    // the active window is tested from here on.
    Pointer->Click();
    Pointer->MoveTo(EmptySpot());
    Settle();
    ASSERT_TRUE(h->PopupForm()->Visible());
    ASSERT_EQ(Screen->ActiveForm(), h->PopupForm());

    form->BringToFront();
    Settle();
    ASSERT_EQ(Screen->ActiveForm(), form);
    EXPECT_EQ(deactivations, 1);
    // With its popup open but not active, a highlight is still hot and shows a third picture, the
    // lit one, neither idle nor bright. The linked one changes along with it.
    for (TBoardHighlight* x : {h, linked}) {
        EXPECT_TRUE(x->Hot()) << x->Name();
        EXPECT_FALSE(x->PopupActive()) << x->Name();
        EXPECT_EQ(Shown(x), GlyphPixel(TBoardHighlightTesting::LitGlyph(x), x)) << x->Name();
    }

    h->PopupForm()->BringToFront();
    Settle();
    // The first activation came from the hover and the second from this return to the front; the
    // click in between added none.
    EXPECT_EQ(activations, 2);
    EXPECT_TRUE(h->PopupActive() && linked->PopupActive());
    EXPECT_EQ(Shown(h), GlyphPixel(TBoardHighlightTesting::BrightGlyph(h), h));
}

} // namespace
