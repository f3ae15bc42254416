// The board without a pointer: Tab through the highlights, Enter or Space to open and pin
// a popup, Esc to close it, the focus mark (the board as a screen reader sees it:
// QtBoardAccessibleTest.cpp).
#include "SetupCtrlsFixture.h"

#include "tests/support/KeyPress.h"
#include "tests/support/NativeWindow.h"
#include "tests/support/SetupCtrlsTesting.h"

#include "framework/stdctrls/Button.h"

namespace {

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

    // The highlight's place on the grabbed board holds its current picture, unmarked.
    static bool ShowsItsPicture(const TShot& shot, TBoardHighlight* h)
    {
        const TBitmap* glyph = TBoardHighlightTesting::CurrentGlyph(h);
        for (int y = 0; y < glyph->Height(); ++y)
            for (int x = 0; x < glyph->Width(); ++x)
                if (PixelOf(shot, h->Left() + x, h->Top() + y) != PixelOf(*glyph, x, y))
                    return false;
        return true;
    }
    bool BoardHasFocus() const { return native::HasFocus(board); }

    void Key(TKey key, bool shift = false)
    {
        ASSERT_TRUE(PressKey(key, shift)) << "no window has the focus";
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
    EXPECT_EQ(board->FocusedHighlight(), a);
    Key(TKey::Tab);
    EXPECT_EQ(board->FocusedHighlight(), b);
    Key(TKey::Tab);
    EXPECT_EQ(board->FocusedHighlight(), c);
    Key(TKey::Tab);
    EXPECT_FALSE(BoardHasFocus()) << "Tab after the last highlight stays on the board";
    EXPECT_EQ(board->FocusedHighlight(), nullptr);
    EXPECT_TRUE(native::HasFocus(after));

    // Back in by Shift+Tab: the last highlight first, then backwards, then out.
    Key(TKey::Tab, true);
    ASSERT_TRUE(BoardHasFocus());
    EXPECT_EQ(board->FocusedHighlight(), c);
    Key(TKey::Tab, true);
    EXPECT_EQ(board->FocusedHighlight(), b);
    c->SetVisible(false);
    Key(TKey::Tab);
    EXPECT_FALSE(BoardHasFocus()) << "a hidden highlight takes no focus";
}

TEST_F(SetupCtrlsKeyboard, enterOrSpaceOpensAndPinsEscClosesAndFocusComesBack)
{
    TMenuItem* entry = KindMenu("&Calibration")->Items(0);
    for (TKey key : {TKey::Return, TKey::Space}) {
        SCOPED_TRACE(key == TKey::Return ? "Enter" : "Space");
        after->SetFocus();
        Settle();
        Key(TKey::Tab, true);
        ASSERT_EQ(board->FocusedHighlight(), c);

        Key(key);
        ASSERT_NE(c->PopupForm(), nullptr);
        EXPECT_TRUE(c->PopupForm()->Visible());
        EXPECT_TRUE(c->Pinned());
        EXPECT_TRUE(entry->Checked()) << "opened as the menu entry opens it";

        // The popup has the focus now; Esc there closes it as Done does.
        Key(TKey::Escape);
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
    EXPECT_FALSE(a->AccessibleState().Contains(asPressed));
    Key(TKey::Return);
    ASSERT_TRUE(a->PopupForm() && a->PopupForm()->Visible());
    EXPECT_TRUE(a->AccessibleState().Contains(asPressed)) << "a reader hears the pinned popup's highlight pressed";
    // Tab reaches Done; Enter on it closes the popup.
    auto* done = static_cast<TButton*>(a->PopupForm()->FindComponent("DoneButton"));
    for (int i = 0; i < 6 && !native::HasFocus(done); ++i)
        Key(TKey::Tab);
    ASSERT_TRUE(native::HasFocus(done));
    Key(TKey::Return);
    EXPECT_FALSE(a->PopupForm()->Visible());
    EXPECT_FALSE(a->AccessibleState().Contains(asPressed)) << "pinned but closed is not pressed";
}

TEST_F(SetupCtrlsKeyboard, focusMarkShowsOnceTheKeyboardIsUsedOverThePicturesNotIntoThem)
{
    // The board may have had the focus since the window showed: no mark without the keyboard.
    board->SetFocus();
    Settle();
    const TShot before = Grab(board);
    EXPECT_TRUE(ShowsItsPicture(before, a));
    TBitmap* glyph = TBoardHighlightTesting::IdleGlyph(c);
    const std::vector<std::uint8_t> idle(glyph->ScanLine(0), glyph->ScanLine(0) + glyph->Stride() * glyph->Height());

    after->SetFocus();
    Settle();
    Key(TKey::Tab, true);
    ASSERT_EQ(board->FocusedHighlight(), c);
    const TShot focused = Grab(board);
    EXPECT_FALSE(ShowsItsPicture(focused, c)) << "no focus mark";
    EXPECT_EQ(focused.Copy(20, 20, 65, 65), before.Copy(20, 20, 65, 65)) << "a mark on an unfocused highlight";
    EXPECT_TRUE(std::equal(idle.begin(), idle.end(), glyph->ScanLine(0))) << "the mark went into the picture";

    after->SetFocus();
    Settle();
    EXPECT_TRUE(ShowsItsPicture(Grab(board), c)) << "the mark stays after focus left";
}

// The settings window as it ships: one highlight, and the board the window's only stop.
TEST_F(SetupCtrlsKeyboard, tabWithNowhereToGoStillShowsTheFocusMark)
{
    b->SetVisible(false);
    c->SetVisible(false);
    after->SetVisible(false);
    board->SetFocus();
    Settle();
    ASSERT_TRUE(ShowsItsPicture(Grab(board), a));
    Key(TKey::Tab);
    EXPECT_TRUE(BoardHasFocus());
    EXPECT_EQ(board->FocusedHighlight(), a);
    EXPECT_FALSE(ShowsItsPicture(Grab(board), a)) << "no focus mark after Tab";
}

} // namespace
