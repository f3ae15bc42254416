// The radio panel: its starting state, its text, the anchors it gets once it sits in a
// popup, and hiding itself at its first paint in a designer.
#include "SetupCtrlsFixture.h"

namespace {

class SetupCtrlsRadioPanel : public BoardFixture {};

TEST_F(SetupCtrlsRadioPanel, startsAsAnInvisibleBorderlessPanel)
{
    MakeForm();
    auto* p = new TRadioPanel(form);
    p->SetName("ConnectorPanel");
    EXPECT_EQ(p->Width(), 194);
    EXPECT_EQ(p->Height(), 100);
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(p->MemoHeight(), 58);
    EXPECT_EQ(p->BevelOuter(), bvNone);
    EXPECT_EQ(p->BevelInner(), bvNone);
    EXPECT_EQ(p->Anchors(), (TAnchors{akLeft, akTop}));
    EXPECT_EQ(p->FinalAnchors(), (TAnchors{akLeft, akTop}));
    EXPECT_FALSE(p->InPopup());
    EXPECT_FALSE(p->RadioEnabled());
    EXPECT_FALSE(p->DesignHidden());
    EXPECT_EQ(p->LinkedMemo(), nullptr);
    EXPECT_EQ(p->Lines()->Count(), 0);
    EXPECT_EQ(p->Caption(), "") << "the panel never takes its name as caption";
}

TEST_F(SetupCtrlsRadioPanel, assignedLinesAreCopied)
{
    MakeForm();
    auto* p = new TRadioPanel(form);
    TStringList source;
    source.Add("one");
    source.Add("two");
    p->SetLines(&source);
    source.Add("three");
    EXPECT_EQ(p->Lines()->Count(), 2);
    EXPECT_EQ(p->Lines()->Strings(1), "two");
}

TEST_F(SetupCtrlsRadioPanel, finalAnchorsWaitForThePopupThenApplyAtOnce)
{
    MakeForm();
    MakeBoard();
    TRadioPanel* p = AddPanel(Bounds(500, 100, 150, 20));
    const TAnchors all{akLeft, akTop, akRight, akBottom};
    p->SetFinalAnchors(all);
    EXPECT_EQ(p->Anchors(), (TAnchors{akLeft, akTop}));
    EXPECT_EQ(p->FinalAnchors(), all);

    TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
    h->SetRadioPanel(p);
    ShowForm();
    Hover(h);
    ASSERT_NE(h->PopupForm(), nullptr);
    EXPECT_TRUE(p->InPopup());
    EXPECT_EQ(p->Anchors(), all);

    p->SetFinalAnchors({akLeft});
    EXPECT_EQ(p->Anchors(), TAnchors{akLeft});
    // Anchored to the right and bottom, the panel follows when the user enlarges the popup.
    p->SetFinalAnchors(all);
    TPopupForm* popup = h->PopupForm();
    const TRect before = p->BoundsRect();
    popup->SetBounds(popup->Left(), popup->Top(), popup->Width() + 40, popup->Height() + 30);
    EXPECT_EQ(p->BoundsRect(), Bounds(0, 0, before.Width() + 40, before.Height() + 30));
}

TEST_F(SetupCtrlsRadioPanel, aDesignerHidesItAtItsFirstPaintOnly)
{
    for (bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "run time");
        MakeForm();
        auto* p = new TRadioPanel(form);
        p->SetBounds(10, 10, 100, 40);
        p->SetParent(form);
        p->SetDesigning(designing);
        p->SetVisible(true);
        TBitmap out;
        out.SetSize(100, 40);
        p->PaintHandler(out.Surface(), {0, 0}, Rect(0, 0, 100, 40));
        EXPECT_EQ(p->Visible(), !designing);
        EXPECT_EQ(p->DesignHidden(), designing);

        // Shown again by hand, it stays shown.
        p->SetVisible(true);
        p->PaintHandler(out.Surface(), {0, 0}, Rect(0, 0, 100, 40));
        EXPECT_TRUE(p->Visible());
        DropForm();
    }
}

} // namespace
