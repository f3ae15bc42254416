// Alignment, anchors, constraints, auto-size, child order and hit testing of the model.
#include "framework/backend/Backend.h"
#include "framework/classes/MathUtil.h"
#include "framework/controls/GraphicControl.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/stdctrls/GroupBox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Readable failure messages (found by argument-dependent lookup, hence global).
static void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}
static void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }

namespace {

// Makes a light-weight box that is both owned by and placed on the given parent, so the tests keep
// plain pointers and delete nothing.
TControl* AddBox(TWinControl* parent, TRect bounds, TAlign align = alNone)
{
    auto* c = new TGraphicControl(parent);
    c->SetBoundsRect(bounds);
    c->SetParent(parent);
    // The alignment is set last because aligning reads the box's bounds: the edge it asked for
    // decides its place among boxes of the same alignment.
    c->SetAlign(align);
    return c;
}

// A parent whose client area is its whole size (no handle, no insets).
struct Parent {
    // Declared before window because members are built in this order and the window needs its
    // owner at construction. The owner frees the window when the Parent goes out of scope.
    TComponent owner{nullptr};
    TWinControl* window;
    Parent(int w, int h) : window(new TWinControl(&owner)) { window->SetBounds(0, 0, w, h); }
};

TEST(FrameworkGeometry, topAlignedBoxesStackInTheOrderOfTheirTops)
{
    Parent p(200, 300);
    // The tops are out of order on purpose: 125 is added before 85, so the order of adding and the
    // order of position give different results.
    const int tops[] = {0, 45, 125, 85, 165};
    std::vector<TControl*> boxes;
    // Alignment is held back until all the boxes are in. Otherwise each box would be moved as it
    // arrived, and later ones would be ordered against changed tops instead of the ones listed
    // here.
    p.window->DisableAlign();
    for (int top : tops)
        boxes.push_back(AddBox(p.window, Bounds(7, top, 50, 40), alTop));
    p.window->EnableAlign();

    // Ordered by their Top: boxes 0, 1, 3, 2, 4, full width, no gaps.
    const int order[] = {0, 1, 3, 2, 4};
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        // The stored left of 7 and width of 50 give way to the full 200 pixels and only the height
        // stays. Slot 2, for example, holds box 3, which asked for 85 and lands at 80.
        EXPECT_EQ(boxes[order[slot]]->BoundsRect(), Bounds(0, 40 * slot, 200, 40));
    }

    // Hiding two closes the gap; the rest keep their order.
    boxes[1]->Hide();
    boxes[3]->Hide();
    // Boxes 0, 2 and 4 remain, each 40 high, so they close up to 0, 40 and 80.
    EXPECT_EQ(boxes[0]->Top(), 0);
    EXPECT_EQ(boxes[2]->Top(), 40);
    EXPECT_EQ(boxes[4]->Top(), 80);
}

TEST(FrameworkGeometry, everyAlignmentTakesItsRoomFromWhatIsLeft)
{
    Parent p(300, 200);
    p.window->DisableAlign();
    // Added first, yet it must get only what the other boxes leave over: alClient is served last
    // whatever the order of adding.
    TControl* client = AddBox(p.window, Bounds(0, 0, 10, 10), alClient);
    TControl* right = AddBox(p.window, Bounds(0, 0, 60, 10), alRight);
    TControl* bottomInner = AddBox(p.window, Bounds(0, 100, 10, 30), alBottom);
    TControl* bottomOuter = AddBox(p.window, Bounds(0, 150, 10, 20), alBottom);
    TControl* left = AddBox(p.window, Bounds(0, 0, 50, 10), alLeft);
    TControl* top = AddBox(p.window, Bounds(0, 0, 10, 20), alTop);
    // The room shrinks in steps from 300 x 200. The top box takes 20 rows, the bottom boxes take
    // 20 and 30, which leaves rows 20 to 150. The left box then takes 50 columns and the right box
    // 60, which leaves columns 50 to 240 for the client box.
    p.window->EnableAlign();

    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 20));
    // The bottom box whose bottom edge is lower sits nearest the bottom.
    EXPECT_EQ(bottomOuter->BoundsRect(), Bounds(0, 180, 300, 20));
    // Its requested bottom edge was 130 against 170 for the outer box, so it is stacked above that
    // one, from 150 to 180.
    EXPECT_EQ(bottomInner->BoundsRect(), Bounds(0, 150, 300, 30));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 20, 50, 130));
    EXPECT_EQ(right->BoundsRect(), Bounds(240, 20, 60, 130));
    EXPECT_EQ(client->BoundsRect(), Rect(50, 20, 240, 150));

    // Resizing the parent realigns.
    p.window->SetBounds(0, 0, 400, 250);
    // The extra 100 x 50 pixels go to the client box alone: its right edge moves from 240 to 340
    // and its bottom edge from 150 to 200.
    EXPECT_EQ(client->BoundsRect(), Rect(50, 20, 340, 200));
    EXPECT_EQ(bottomOuter->Top(), 230);
}

TEST(FrameworkGeometry, groupBoxPlacesLeftAlignedChildrenBelowItsCaption)
{
    TComponent owner(nullptr);
    auto* box = new TGroupBox(&owner);
    // The expected top of 15 below holds for this font height, so a different default font should
    // stop the test here and not show up as a wrong position.
    ASSERT_EQ(box->Font()->Height(), -11);
    box->SetBounds(0, 0, 300, 105);
    std::vector<TControl*> boxes;
    // Alignment is on while these are added. A left of 9999 lies beyond every box already placed,
    // so each new box joins at the right end of the row.
    for (int k = 0; k < 4; ++k)
        boxes.push_back(AddBox(box, Bounds(9999, 50, 40, 10), alLeft));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The group box keeps 2 pixels free at the left and bottom and 15 at the top, which leaves
        // 105 - 17 = 88 rows. The fourth box (k = 3) starts at 2 + 120 = 122.
        EXPECT_EQ(boxes[k]->BoundsRect(), Bounds(2 + 40 * k, 15, 40, 105 - 17));
    }
}

TEST(FrameworkGeometry, anchorsKeepDistancesOrRelativeCentreWhenTheParentGrows)
{
    // One anchor set with the child's bounds before the parent grows and the bounds expected
    // afterwards.
    struct Case {
        const char* what;
        TAnchors anchors;
        TRect before;
        TRect after;
    };
    // Parent 305 x 200 grows to 610 x 300.
    const Case cases[] = {
        {"left top (default)", {akLeft, akTop}, Bounds(20, 30, 100, 40), Bounds(20, 30, 100, 40)},
        {"right keeps right distance", {akTop, akRight}, Bounds(200, 30, 50, 40), Bounds(505, 30, 50, 40)},
        {"left and right stretch", {akLeft, akTop, akRight}, Bounds(10, 30, 100, 40), Bounds(10, 30, 405, 40)},
        {"bottom keeps bottom distance", {akLeft, akBottom}, Bounds(10, 150, 50, 30), Bounds(10, 250, 50, 30)},
        {"top and bottom stretch", {akLeft, akTop, akBottom}, Bounds(10, 20, 50, 100), Bounds(10, 20, 50, 200)},
        {"neither left nor right keeps the centre's relative place",
         {akTop},
         Bounds(66, 30, 173, 40),
         Bounds(MulDiv(66 + 86, 610, 305) - 86, 30, 173, 40)},
        {"no anchors at all", {}, Bounds(66, 80, 173, 40), Bounds(218, MulDiv(80 + 20, 300, 200) - 20, 173, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh parent, so no anchor distances carry over from the case before.
        Parent p(305, 200);
        TControl* child = AddBox(p.window, c.before);
        // The distances are measured against the parent's size at this moment, 305 x 200. A right
        // edge at 250, for instance, means 55 pixels to keep.
        child->SetAnchors(c.anchors);
        // Worked for the right anchor: 610 - 55 puts the right edge at 555, and a width of 50 puts
        // the left at 505. With both sides anchored, the box from 10 to 110 keeps 10 and 195 free,
        // so its width becomes 610 - 205 = 405.
        p.window->SetBounds(0, 0, 610, 300);
        EXPECT_EQ(child->BoundsRect(), c.after);
        // Back to the original size: back to the original place, no drift.
        p.window->SetBounds(0, 0, 305, 200);
        // The odd width of 173 is the hard case, as its half is rounded to 86. The centre goes
        // from 152 to 304 and back to 152, so the left must be 66 again; rounding that added up
        // would show here.
        EXPECT_EQ(child->BoundsRect(), c.before);
    }
    // Ties the formula in the table to a plain number: 152 * 610 / 305 = 304, less 86.
    EXPECT_EQ(MulDiv(66 + 86, 610, 305) - 86, 218);
}

TEST(FrameworkGeometry, anchoredWindowedChildPassesTheResizeOnToItsChildren)
{
    Parent p(300, 200);
    auto* panel = new TWinControl(&p.owner);
    panel->SetBounds(10, 10, 280, 100);
    panel->SetParent(p.window);
    panel->SetAnchors({akLeft, akTop, akRight});
    TControl* button = AddBox(panel, Bounds(200, 10, 60, 20));
    // Taken while the panel is 280 wide: the button's right edge is at 260, so 20 pixels are to be
    // kept.
    button->SetAnchors({akTop, akRight});

    // The panel keeps 10 pixels free on both sides and becomes 380 wide. That change has to reach
    // its own child, whose right edge moves to 360 and its left to 300.
    p.window->SetWidth(400);
    EXPECT_EQ(panel->Width(), 380);
    EXPECT_EQ(button->Left(), 300);
}

TEST(FrameworkGeometry, constraintsLimitEverySizeChange)
{
    Parent p(300, 200);
    TControl* c = AddBox(p.window, Bounds(0, 0, 100, 50));
    c->Constraints()->SetMinWidth(40);
    c->Constraints()->SetMaxWidth(150);
    c->Constraints()->SetMaxHeight(60);

    // Both directions are cut separately, 500 to 150 and 500 to 60. There is no minimum height, so
    // only the width is tested against a lower limit below.
    c->SetBounds(0, 0, 500, 500);
    EXPECT_EQ(c->BoundsRect(), Bounds(0, 0, 150, 60));
    c->SetWidth(10);
    EXPECT_EQ(c->Width(), 40);

    // A new limit applies to the current size at once.
    c->Constraints()->SetMaxWidth(90);
    // The current 40 lies inside the new range of 40 to 90, so nothing moves; the next line is the
    // one that runs into the limit.
    EXPECT_EQ(c->Width(), 40);
    c->SetWidth(120);
    EXPECT_EQ(c->Width(), 90);

    // Stretching anchors obey them too.
    c->SetAnchors({akLeft, akTop, akRight, akBottom});
    // Without limits the anchors would keep 210 pixels free at the right and 140 at the bottom,
    // which would stretch the box to 390 x 260.
    p.window->SetBounds(0, 0, 600, 400);
    EXPECT_EQ(c->Width(), 90);
    EXPECT_EQ(c->Height(), 60);
}

TEST(FrameworkGeometry, alignedControlsKeepWithinTheirConstraints)
{
    Parent p(300, 200);
    TControl* top = AddBox(p.window, Bounds(0, 0, 10, 30));
    top->Constraints()->SetMaxWidth(120);
    top->SetAlign(alTop);
    TControl* left = AddBox(p.window, Bounds(0, 0, 40, 10));
    left->Constraints()->SetMaxHeight(100);
    left->SetAlign(alLeft);

    // The box would fill 300 columns but stops at 120. It still uses up its whole band of 30 rows,
    // which is why the left box starts at 30 and not beside it.
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 120, 30));
    // Below the top box 170 rows are free, and the constraint holds the height at 100.
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 30, 40, 100));
}

// Sizes itself to its text: 6 pixels a character plus 4, 17 high.
class TTextBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Makes CanAutoSize decline, to show what becomes of a size change while the control has no
    // size to offer.
    bool Refuse = false;

    // Hands the wanted size back through w and h. On false both are left as they came in.
    bool CanAutoSize(int& w, int& h) override
    {
        if (Refuse)
            return false;
        w = static_cast<int>(Text().size()) * 6 + 4;
        h = 17;
        return true;
    }

protected:
    // Asks for a new size on every text change, even with auto-size off; AdjustSize then has to
    // leave the width alone, as the first check of the test below shows.
    void TextChanged() override { AdjustSize(); }
};

TEST(FrameworkGeometry, autoSizeTakesTheSizeTheControlAsksFor)
{
    Parent p(300, 200);
    auto* box = new TTextBox(&p.owner);
    box->SetParent(p.window);
    box->SetBounds(10, 10, 100, 40);
    box->SetText("abc");
    EXPECT_EQ(box->Width(), 100); // not auto-sized yet

    box->SetAutoSize(true);
    // Turning auto-size on resizes at once: 3 characters * 6 + 4 = 22. The position stays.
    EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 22, 17));
    box->SetText("abcdefgh");
    // 8 * 6 + 4 = 52.
    EXPECT_EQ(box->Width(), 52);
    box->SetWidth(300); // the content decides
    EXPECT_EQ(box->Width(), 52);
    box->SetLeft(30); // moving still works
    EXPECT_EQ(box->BoundsRect(), Bounds(30, 10, 52, 17));

    box->Refuse = true;
    box->SetBounds(0, 0, 5, 5);
    // A refusal drops the whole change, the new position included, so the box is still where the
    // last accepted call put it.
    EXPECT_EQ(box->BoundsRect(), Bounds(30, 10, 52, 17));

    box->Refuse = false;
    box->SetAutoSize(false);
    box->SetWidth(300);
    EXPECT_EQ(box->Width(), 300);
}

TEST(FrameworkGeometry, autoSizeWaitsUntilLoaded)
{
    Parent p(300, 200);
    auto* box = new TTextBox(&p.owner);
    box->SetParent(p.window);
    // From here until Loaded the box counts as being read from a layout, when its properties may
    // arrive in any order.
    box->SetLoading();
    box->SetText("abcd");
    box->SetAutoSize(true);
    box->SetBounds(0, 0, 100, 40);
    EXPECT_EQ(box->Width(), 100);
    // Ends the loading state and catches up on the sizing that was put off: 4 * 6 + 4 = 28.
    box->Loaded();
    EXPECT_EQ(box->BoundsRect(), Bounds(0, 0, 28, 17));
}

TEST(FrameworkGeometry, lightWeightChildrenComeFirstInTheirOwnOrder)
{
    Parent p(300, 200);
    auto* w1 = new TWinControl(&p.owner);
    // Added after w1, but listed before it, because windowed children have a group of their own
    // behind the light-weight ones.
    TControl* g1 = AddBox(p.window, Bounds(10, 10, 100, 100));
    w1->SetParent(p.window);
    auto* w2 = new TWinControl(&p.owner);
    w2->SetParent(p.window);
    TControl* g2 = AddBox(p.window, Bounds(50, 50, 100, 100));
    TControl* g3 = AddBox(p.window, Bounds(200, 10, 50, 50));

    // Reads the child list afresh on each call, so every check sees the order after the latest
    // move.
    auto order = [&] {
        std::vector<TControl*> v;
        for (int i = 0; i < p.window->ControlCount(); ++i)
            v.push_back(p.window->Controls(i));
        return v;
    };
    EXPECT_EQ(order(), (std::vector<TControl*>{g1, g2, g3, w1, w2}));

    g1->BringToFront(); // to the end of the light-weight ones, never among the windowed
    EXPECT_EQ(order(), (std::vector<TControl*>{g2, g3, g1, w1, w2}));
    w2->SendToBack();
    // The back of a windowed child is the start of the windowed group, index 3 here, not the start
    // of the whole list.
    EXPECT_EQ(order(), (std::vector<TControl*>{g2, g3, g1, w2, w1}));
    g3->SendToBack();
    EXPECT_EQ(order(), (std::vector<TControl*>{g3, g2, g1, w2, w1}));
    // The snapshot has to give the same order as walking the children by index.
    EXPECT_EQ(p.window->ControlsSnapshot(), order());
}

TEST(FrameworkGeometry, controlAtPosFindsTheTopmostVisibleChild)
{
    Parent p(300, 200);
    TControl* back = AddBox(p.window, Bounds(10, 10, 100, 100));
    TControl* front = AddBox(p.window, Bounds(50, 50, 100, 100));
    auto* window = new TWinControl(&p.owner);
    window->SetBounds(60, 60, 20, 20);
    window->SetParent(p.window);

    // The point lies in all three children. The windowed one is passed over because the last
    // argument was not given, and of the two boxes the later one is on top.
    EXPECT_EQ(p.window->ControlAtPos({60, 60}, false), front);
    EXPECT_EQ(p.window->ControlAtPos({20, 20}, false), back);
    EXPECT_EQ(p.window->ControlAtPos({5, 5}, false), nullptr);
    // Right and bottom edges are outside.
    EXPECT_EQ(p.window->ControlAtPos({150, 100}, false), nullptr);
    EXPECT_EQ(p.window->ControlAtPos({149, 149}, false), front);
    // Windowed children lie above every light-weight one, when asked for.
    EXPECT_EQ(p.window->ControlAtPos({65, 65}, false, true), window);
    EXPECT_EQ(p.window->ControlAtPos({65, 65}, false), front);

    back->BringToFront();
    EXPECT_EQ(p.window->ControlAtPos({60, 60}, false), back);
    back->SetEnabled(false);
    // With false as the second argument a disabled child is looked through and the box under it is
    // found; with true it counts as a hit. A hidden child is not found even then.
    EXPECT_EQ(p.window->ControlAtPos({60, 60}, false), front);
    EXPECT_EQ(p.window->ControlAtPos({60, 60}, true), back);
    back->Hide();
    EXPECT_EQ(p.window->ControlAtPos({60, 60}, true), front);
}

TEST(FrameworkGeometry, showingNeedsEveryParentUpToAVisibleForm)
{
    TComponent owner(nullptr);
    auto* form = new TCustomForm(&owner);
    auto* panel = new TWinControl(&owner);
    panel->SetParent(form);
    TControl* child = AddBox(panel, Bounds(0, 0, 10, 10));
    // Has an owner but no parent. Ownership alone never puts a control on the screen, so it stays
    // not showing even while the form is visible.
    TControl* orphan = new TGraphicControl(&owner);

    EXPECT_FALSE(child->Showing());
    form->Show();
    EXPECT_TRUE(form->Showing());
    EXPECT_TRUE(child->Showing());
    // The child's own visible flag is untouched; it stops showing only because a parent between it
    // and the form is hidden.
    panel->Hide();
    EXPECT_FALSE(child->Showing());
    EXPECT_FALSE(orphan->Showing());
}

TEST(FrameworkGeometry, formClientAreaLiesInsideFrameAndMenuBar)
{
    TComponent owner(nullptr);
    auto* form = new TCustomForm(&owner);
    form->SetBounds(100, 50, 400, 300);
    form->SetMenu(new TMainMenu(&owner));
    // Read after the menu is set, since the bar's height is part of the top margin.
    TRect m = form->NonClientMargins();
    EXPECT_EQ(m.Top, Backend().FrameMetrics(form->BorderStyle(), false).Top + Backend().MenuBarHeight());
    EXPECT_EQ(form->ClientHeight(), 300 - m.Top - m.Bottom);
    EXPECT_EQ(form->ClientWidth(), 400 - m.Left - m.Right);
    EXPECT_EQ(form->ClientOrigin(), (TPoint{100 + m.Left, 50 + m.Top}));

    // Setting the client size changes the outer size by the same margins, so the frame and the
    // menu bar keep their room.
    form->SetClientWidth(250);
    form->SetClientHeight(150);
    EXPECT_EQ(form->ClientRect(), Rect(0, 0, 250, 150));
    EXPECT_EQ(form->Width(), 250 + m.Left + m.Right);

    auto* child = new TWinControl(&owner);
    child->SetBounds(5, 7, 10, 10);
    child->SetParent(form);
    // The sum runs from the form's corner over its margins to the child's place and the point in
    // it: 5 + 1 = 6 across and 7 + 1 = 8 down.
    EXPECT_EQ(child->ClientToScreen({1, 1}), (TPoint{100 + m.Left + 6, 50 + m.Top + 8}));
    EXPECT_EQ(child->ScreenToClient(child->ClientToScreen({3, 4})), (TPoint{3, 4}));
}

// Windows placed by the system's choice cascade down from the work area's corner, but never
// over the menu bar of another of the program's windows: its menus stay within reach.
TEST(FrameworkGeometry, systemPlacedWindowsLeaveTheProgramsMenuBarsUncovered)
{
    TComponent owner(nullptr);
    auto* main = new TCustomForm(&owner);
    main->SetMenu(new TMainMenu(&owner));
    main->SetBounds(0, 0, 1280, 1000);
    main->Show();
    // The bar is the strip directly above the client area, so the client origin is its lower edge.
    const int barTop = main->ClientOrigin().Y - Backend().MenuBarHeight(), barBottom = main->ClientOrigin().Y;
    for (int i = 0; i < 8; ++i) {
        auto* support = new TCustomForm(&owner);
        // Only the position is left to the system; the size set on the next line is kept and is
        // used in the checks below.
        support->SetPosition(poDefaultPosOnly);
        support->SetBounds(0, 0, 311, 150);
        support->Show();
        SCOPED_TRACE(i);
        // Two rows of pixels overlap unless one ends before the other begins: the new window must
        // lie wholly below the bar or wholly above it.
        EXPECT_TRUE(support->Top() >= barBottom || support->Top() + support->Height() <= barTop)
            << "covers the menu bar from " << barTop << " to " << barBottom << " at top " << support->Top();
        EXPECT_LT(support->Top(), 1000 - 150) << "pushed off the work area";
    }

    // A maximised window's bar is at the top of the work area before the window system has
    // put the window there.
    main->SetBounds(300, 400, 600, 400);
    // The bounds just set put the normal window's bar far down at 400, while the maximised one's
    // is at the top. Placement that went by the stored bounds would let the next window cover it.
    main->SetWindowState(wsMaximized);
    auto* early = new TCustomForm(&owner);
    early->SetPosition(poDefaultPosOnly);
    early->SetBounds(0, 0, 311, 150);
    early->Show();
    // The top margin is frame plus menu bar, so it is also the bar's lower edge when the window
    // sits at the top of the work area.
    EXPECT_GE(early->Top(), main->NonClientMargins().Top) << "covers the maximised window's menu bar";
    main->SetWindowState(wsNormal);

    // Without a menu bar in the way the cascade is the plain diagonal.
    main->SetMenu(nullptr);
    auto* plain = new TCustomForm(&owner);
    plain->SetPosition(poDefaultPosOnly);
    plain->SetBounds(0, 0, 300, 150);
    plain->Show();
    // Each cascade step goes equally far right and down, so left and top agree when nothing pushes
    // the window aside.
    EXPECT_EQ(plain->Top(), plain->Left());
}

// A window system whose maximised windows have no frame: the client area grows by the frame
// when the state changes, whichever comes first, the new outer size or the new state.
class FramelessWhenMaximised : public TBackend {
public:
    // All zeros when maximised; otherwise 1 pixel at each side, which makes the client area of a
    // window 1280 wide 1278 wide.
    TFrameMetrics FrameMetrics(TFormBorderStyle, bool maximized) override
    {
        return maximized ? TFrameMetrics{} : TFrameMetrics{1, 20, 1, 1};
    }
};

TEST(FrameworkGeometry, topAlignedChildrenFollowTheClientAreaWhenTheWindowStateChanges)
{
    // Has to be in place before the form is made, because the form takes its margins from the
    // current backend.
    SetBackend(std::make_unique<FramelessWhenMaximised>());
    {
        TComponent owner(nullptr);
        auto* form = new TCustomForm(&owner);
        form->SetBounds(0, 0, 1280, 1000);
        auto* header = new TWinControl(&owner);
        header->SetHeight(30);
        header->SetAlign(alTop);
        header->SetParent(form);
        ASSERT_EQ(header->Width(), 1278);

        // The outer width stays 1280 through both steps, so no width change announces the wider
        // client area. Only the change of state takes the frame away, and it must realign the
        // header from 1278 to 1280.
        form->WindowBoundsChanged(Bounds(0, 0, 1280, 1024)); // maximised: the size first,
        form->WindowStateChanged(wsMaximized);               // the state after it
        EXPECT_EQ(form->ClientRect().Width(), 1280);
        EXPECT_EQ(header->Width(), 1280);

        form->WindowBoundsChanged(Bounds(0, 0, 1280, 1000)); // restored, the same way
        form->WindowStateChanged(wsNormal);
        EXPECT_EQ(form->ClientRect().Width(), 1278);
        EXPECT_EQ(header->Width(), 1278);
    }
    // Comes after the inner block, so the form is destroyed while the backend it was built with
    // still exists, and later tests do not run with these metrics.
    SetBackend(nullptr);
}

} // namespace
