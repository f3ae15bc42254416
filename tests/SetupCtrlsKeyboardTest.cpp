// The board without a pointer: Tab through the highlights, Enter or Space to open and pin
// a popup, Esc to close it, the focus mark; and the board as a screen reader sees it.
#include "SetupCtrlsFixture.h"

#include "tests/support/KeyPress.h"

#include "framework/stdctrls/Button.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace {

// Three highlights, one of each kind, stand in Tab order a, b, c on a shown board. The button
// beyond the board gives the focus somewhere to go when it leaves.
class SetupCtrlsKeyboard : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        MakeForm();
        MakeBoard();
        a = AddHighlight("Alpha", htOptions, Bounds(20, 20, 65, 65));
        // The ampersand is there for the screen reader test, which expects the name without it.
        b = AddHighlight("&Beta", htSettings, Bounds(120, 20, 65, 65));
        c = AddHighlight("Gamma", htCalibration, Bounds(220, 20, 65, 65));
        after = new TButton(form);
        after->SetBounds(600, 500, 75, 25);
        after->SetParent(form);
        ShowForm();
    }

    static QWidget* WidgetOf(TWinControl* control) { return static_cast<QtHandle*>(control->Handle())->Widget(); }
    // The highlight's place on the grabbed board holds its current picture, unmarked.
    static bool ShowsItsPicture(const QImage& shot, TBoardHighlight* h)
    {
        // Compares one grabbed pixel with one glyph pixel at the highlight's place on the board,
        // so a single marked pixel is enough to return false.
        const TBitmap* glyph = h->CurrentGlyph();
        for (int y = 0; y < glyph->Height(); ++y)
            for (int x = 0; x < glyph->Width(); ++x)
                if (PixelOf(shot, h->Left() + x, h->Top() + y) != PixelOf(*glyph, x, y))
                    return false;
        return true;
    }
    bool BoardHasFocus() const { return QApplication::focusWidget() == WidgetOf(board); }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A failed assertion in this helper ends the helper, not the test that called it; the test
        // goes on with the focus unchanged.
        ASSERT_TRUE(PressKey(key, modifiers)) << "no widget has the focus";
        Settle();
    }

    TBoardHighlight* a = nullptr;
    TBoardHighlight* b = nullptr;
    TBoardHighlight* c = nullptr;
    TButton* after = nullptr;
};

TEST_F(SetupCtrlsKeyboard, tabWalksTheHighlightsThenLeavesTheBoard)
{
    board->SetFocus();
    Settle();
    ASSERT_TRUE(BoardHasFocus());
    // Giving the board the focus picks its first highlight without a key press.
    EXPECT_EQ(board->FocusedHighlight(), a);
    Key(Qt::Key_Tab);
    EXPECT_EQ(board->FocusedHighlight(), b);
    Key(Qt::Key_Tab);
    EXPECT_EQ(board->FocusedHighlight(), c);
    Key(Qt::Key_Tab);
    EXPECT_FALSE(BoardHasFocus()) << "Tab after the last highlight stays on the board";
    // Once the focus is elsewhere the board names no highlight, so a stale one cannot be taken for
    // the current.
    EXPECT_EQ(board->FocusedHighlight(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(after));

    // Back in by Shift+Tab: the last highlight first, then backwards, then out.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(BoardHasFocus());
    EXPECT_EQ(board->FocusedHighlight(), c);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(board->FocusedHighlight(), b);
    // Hidden while b has the focus, c would have been the next stop; Tab must now go straight from
    // b out of the board.
    c->SetVisible(false);
    Key(Qt::Key_Tab);
    EXPECT_FALSE(BoardHasFocus()) << "a hidden highlight takes no focus";
}

TEST_F(SetupCtrlsKeyboard, enterOrSpaceOpensAndPinsEscClosesAndFocusComesBack)
{
    // Looked up by exact caption, ampersand included. The menu exists because SetUp put a
    // calibration highlight on a board with a menu.
    TMenuItem* entry = KindMenu("&Calibration")->Items(0);
    for (int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // Going to the button and back by Shift+Tab enters the board from behind, which lands on
        // c, the last highlight. The second key thus starts from the same place as the first.
        after->SetFocus();
        Settle();
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(board->FocusedHighlight(), c);

        Key(key);
        ASSERT_NE(c->PopupForm(), nullptr);
        EXPECT_TRUE(c->PopupForm()->Visible());
        EXPECT_TRUE(c->Pinned());
        EXPECT_TRUE(entry->Checked()) << "opened as the menu entry opens it";

        // The popup has the focus now; Esc there closes it as Done does.
        Key(Qt::Key_Escape);
        // The form is hidden rather than destroyed, so the second round opens a popup that may
        // already exist.
        EXPECT_FALSE(c->PopupForm()->Visible());
        EXPECT_FALSE(entry->Checked());
        EXPECT_TRUE(BoardHasFocus());
        EXPECT_EQ(board->FocusedHighlight(), c) << "focus comes back to the highlight it left";
    }
}

TEST_F(SetupCtrlsKeyboard, popupButtonsWorkByKeyboard)
{
    board->SetFocus();
    Settle();
    Key(Qt::Key_Return);
    ASSERT_TRUE(a->PopupForm() && a->PopupForm()->Visible());
    // Tab reaches Done; Enter on it closes the popup.
    auto* done = static_cast<TButton*>(a->PopupForm()->FindComponent("DoneButton"));
    // Bounded at six presses, so a Done button that Tab cannot reach fails the assertion below
    // instead of looping for ever.
    for (int i = 0; i < 6 && QApplication::focusWidget() != WidgetOf(done); ++i)
        Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), WidgetOf(done));
    Key(Qt::Key_Return);
    EXPECT_FALSE(a->PopupForm()->Visible());
}

TEST_F(SetupCtrlsKeyboard, focusMarkShowsOnceTheKeyboardIsUsedOverThePicturesNotIntoThem)
{
    // The board may have had the focus since the window showed: no mark without the keyboard.
    board->SetFocus();
    Settle();
    // Taken with a focused by code and not by a key, which must leave a unmarked; it also serves
    // as the reference for a later on.
    const QImage before = Grab(board);
    EXPECT_TRUE(ShowsItsPicture(before, a));
    TBitmap* glyph = c->IdleGlyph();
    // Copies the glyph's bytes, Stride times Height of them, to compare after the mark has been
    // drawn over c.
    const std::vector<std::uint8_t> idle(glyph->ScanLine(0), glyph->ScanLine(0) + glyph->Stride() * glyph->Height());

    after->SetFocus();
    Settle();
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(board->FocusedHighlight(), c);
    const QImage focused = Grab(board);
    EXPECT_FALSE(ShowsItsPicture(focused, c)) << "no focus mark";
    // Covers a's rectangle, 65 by 65 at (20, 20). With the focus on c it must look exactly as it
    // did before.
    EXPECT_EQ(focused.copy(20, 20, 65, 65), before.copy(20, 20, 65, 65)) << "a mark on an unfocused highlight";
    // The mark belongs to the painting of the board. Drawn into the glyph, it would remain there
    // when the focus leaves.
    EXPECT_TRUE(std::equal(idle.begin(), idle.end(), glyph->ScanLine(0))) << "the mark went into the picture";

    after->SetFocus();
    Settle();
    EXPECT_TRUE(ShowsItsPicture(Grab(board), c)) << "the mark stays after focus left";
}

// The settings window as it ships: one highlight, and the board the window's only stop.
TEST_F(SetupCtrlsKeyboard, tabWithNowhereToGoStillShowsTheFocusMark)
{
    // With the other two highlights and the button hidden, a is the one place left for Tab to
    // land.
    b->SetVisible(false);
    c->SetVisible(false);
    after->SetVisible(false);
    board->SetFocus();
    Settle();
    ASSERT_TRUE(ShowsItsPicture(Grab(board), a));
    Key(Qt::Key_Tab);
    // The focus does not move, so the mark cannot depend on a change of focus: the key press
    // itself has to bring it out.
    EXPECT_TRUE(BoardHasFocus());
    EXPECT_EQ(board->FocusedHighlight(), a);
    EXPECT_FALSE(ShowsItsPicture(Grab(board), a)) << "no focus mark after Tab";
}

TEST_F(SetupCtrlsKeyboard, screenReaderSeesEveryHighlightAndCanPressIt)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(board));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    ASSERT_GE(iface->childCount(), 3);
    struct Expected {
        TBoardHighlight* Highlight;
        const char* Name;
    };
    // A name is the title without its ampersand, followed by a word for the kind: "&Beta" with
    // htSettings becomes "Beta, setup".
    const Expected expected[] = {{a, "Alpha, information"}, {b, "Beta, setup"}, {c, "Gamma, calibration"}};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* child = iface->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(QAccessible::Name).toStdString(), expected[i].Name);
        EXPECT_EQ(child->role(), QAccessible::Button);
        // Accessible rectangles are in screen coordinates, so the highlight's corner is converted
        // before comparing.
        const TPoint topLeft = expected[i].Highlight->ClientToScreen({0, 0});
        EXPECT_EQ(child->rect(), QRect(topLeft.X, topLeft.Y, 65, 65));
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(iface->child(i), child) << "a child's interface is made once";
    }
    const TPoint centre = CentreOf(b);
    // The lookup by screen point has to agree with the lookup by index: b's centre gives child 1.
    EXPECT_EQ(iface->childAt(centre.X, centre.Y), iface->child(1));

    QAccessibleActionInterface* action = iface->child(1)->actionInterface();
    ASSERT_NE(action, nullptr);
    // A press through the accessible interface does what Enter does: it opens the popup and pins
    // it.
    action->doAction(QAccessibleActionInterface::pressAction());
    Settle();
    EXPECT_TRUE(b->PopupForm() && b->PopupForm()->Visible() && b->Pinned());

    // A highlight that goes leaves the tree, and its interface is no longer valid.
    // (Pressing b brought it to the front: find c by name.)
    QAccessibleInterface* gone = nullptr;
    for (int i = 0; i < iface->childCount(); ++i)
        if (iface->child(i)->text(QAccessible::Name) == "Gamma, calibration")
            gone = iface->child(i);
    ASSERT_NE(gone, nullptr);
    // Counted before the deletion, as the children may include more than the three highlights.
    const int count = iface->childCount();
    // Deleted directly, ahead of the form that owns it; c must not be used after this.
    delete c;
    // The interface outlives its highlight, since a screen reader may still hold it; it has to
    // answer that it is no longer valid.
    EXPECT_FALSE(gone->isValid());
    EXPECT_EQ(iface->childCount(), count - 1);
}

} // namespace
