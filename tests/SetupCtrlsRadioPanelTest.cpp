// The radio panel: its starting state, its text, the anchors it gets once it sits in a
// popup, hiding itself at its first paint in a designer, and the highlights' RadioPanel
// property's consistency rules.
#include "SetupCtrlsFixture.h"

namespace {

// The empty subclass only gives these tests their own suite name; the form, the board and the
// helpers that add panels and highlights come from BoardFixture.
class SetupCtrlsRadioPanel : public BoardFixture {};

TEST_F(SetupCtrlsRadioPanel, startsAsAnInvisibleBorderlessPanel)
{
    MakeForm();
    // The panel gets an owner but no parent, so the values below are those of construction alone,
    // before a popup or a board can change them.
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
    // A plain panel named at run time shows its name; the radio panel's style keeps it out.
    auto* plain = new TCustomPanel(form);
    plain->SetName("PlainPanel");
    // This is the control for the next check: if an ordinary panel did not take its name as
    // caption here, the radio panel's empty caption would prove nothing.
    ASSERT_EQ(plain->Caption(), "PlainPanel");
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
    // Changing the source after the assignment tells a copy from a kept pointer: a panel sharing
    // the list would now count 3 lines, not 2.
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
    // Outside a popup the setter only stores the value: FinalAnchors reports all four sides while
    // Anchors stays at left and top.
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

    // Once InPopup is true, the setter passes the value on to Anchors at once, with no new hover
    // needed.
    p->SetFinalAnchors({akLeft});
    EXPECT_EQ(p->Anchors(), TAnchors{akLeft});
    // Anchored to the right and bottom, the panel follows when the user enlarges the popup.
    p->SetFinalAnchors(all);
    TPopupForm* popup = h->PopupForm();
    // The bounds are read after the move into the popup. With all four sides anchored the margins
    // stay fixed, so the 40 and 30 added to the popup must go wholly to the panel.
    const TRect before = p->BoundsRect();
    popup->SetBounds(popup->Left(), popup->Top(), popup->Width() + 40, popup->Height() + 30);
    EXPECT_EQ(p->BoundsRect(), Bounds(0, 0, before.Width() + 40, before.Height() + 30));
}

TEST_F(SetupCtrlsRadioPanel, aDesignerHidesItAtItsFirstPaintOnly)
{
    for (bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "run time");
        // Each pass builds a new form and panel and drops them at its end, because DesignHidden is
        // set by the first paint and would carry over.
        MakeForm();
        auto* p = new TRadioPanel(form);
        p->SetBounds(10, 10, 100, 40);
        p->SetParent(form);
        p->SetDesigning(designing);
        p->SetVisible(true);
        TBitmap out;
        out.SetSize(100, 40);
        // The paint handler is called directly on a bitmap of the panel's size, so the form need
        // not be shown.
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

// The highlight's RadioPanel property: which panel a highlight may take, and what a
// designer is told.
class SetupCtrlsRadioPanelProperty : public BoardFixture {
protected:
    // The form and board must exist before panels and highlights are added. Afterwards p1 belongs
    // to a and p2 is free, which is where each property test starts.
    void SetUp() override
    {
        BoardFixture::SetUp();
        MakeForm();
        MakeBoard();
        p1 = AddPanel(Bounds(500, 100, 150, 20));
        p2 = AddPanel(Bounds(500, 200, 150, 20));
        a = AddHighlight("Jumper", htSettings, Bounds(20, 20, 60, 60));
        a->SetRadioPanel(p1);
    }
    TRadioPanel* p1 = nullptr;
    TRadioPanel* p2 = nullptr;
    TBoardHighlight* a = nullptr;
};

TEST_F(SetupCtrlsRadioPanelProperty, aPanelOfAnotherHighlightIsRefusedSilentlyAtRunTime)
{
    struct Case {
        const char* title;
        THighlightType kind;
        bool accepted;
    };
    // Highlight a is "Jumper" of type htSettings and holds p1. Another highlight may share p1 only
    // if both title and type match, and case counts: "jumper" is refused.
    const Case cases[] = {{"Switch", htSettings, false},
                          {"Jumper", htOptions, false},
                          {"jumper", htSettings, false},
                          {"Jumper", htSettings, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TBoardHighlight* b = AddHighlight(c.title, c.kind, Bounds(200, 20, 60, 60));
        // Taking the free p2 first makes a refusal visible: b must still hold p2 afterwards, not
        // merely end up with nullptr.
        b->SetRadioPanel(p2);
        b->SetRadioPanel(p1);
        EXPECT_EQ(b->RadioPanel(), c.accepted ? p1 : p2);
        b->SetRadioPanel(nullptr);
        EXPECT_EQ(b->RadioPanel(), nullptr);
        // Removing b leaves a as the only other highlight that the next case is compared with.
        delete b;
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SetupCtrlsRadioPanelProperty, aDesignerIsToldWhoHasThePanel)
{
    board->SetDesigning(true);
    TBoardHighlight* b = AddHighlight("Switch", htSettings, Bounds(200, 20, 60, 60));
    b->SetRadioPanel(p1);
    EXPECT_EQ(b->RadioPanel(), nullptr);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Panel1 has already been assigned to Highlight1.");
    EXPECT_EQ(Boxes[0].Flags & MB_TYPEMASK, MB_OK);
    // The masks pick the button and icon bits out of the combined flags, so each is checked apart
    // from the other.
    EXPECT_EQ(Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);

    b->SetDesigning(true);
    b->SetRadioPanel(p2);
    ASSERT_EQ(b->RadioPanel(), p2);
    b->SetRadioPanel(nullptr);
    EXPECT_EQ(b->RadioPanel(), nullptr);
    EXPECT_EQ(Boxes.size(), 1u) << "taking a free panel or clearing it asks nothing";
}

TEST_F(SetupCtrlsRadioPanelProperty, aDesignerMaySynchroniseLinkedHighlights)
{
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        Boxes.clear();
        BoxAnswer = answer;
        // A yes answer in the first pass moved a to p2, so a is put back on p1 before the new
        // highlights exist.
        a->SetRadioPanel(p1);
        TBoardHighlight* b = AddHighlight("Jumper", htSettings, Bounds(200, 20, 60, 60));
        // This highlight has another title, so it is not linked to b and must stay without a panel
        // even when the answer is yes.
        TBoardHighlight* unlinked = AddHighlight("Switch", htSettings, Bounds(300, 20, 60, 60));
        b->SetDesigning(true);
        // b matches a in title and type, so giving it another panel than a's p1 raises the
        // question. b keeps p2 whatever the answer; only a depends on it.
        b->SetRadioPanel(p2);
        EXPECT_EQ(b->RadioPanel(), p2);
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text,
                  b->Name() + "'s RadioPanel property changed. Synchronize linked component Highlight1?");
        EXPECT_EQ(Boxes[0].Flags & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(a->RadioPanel(), answer == IDYES ? p2 : p1);
        EXPECT_EQ(unlinked->RadioPanel(), nullptr);
        delete unlinked;
        delete b;
    }
}

} // namespace
