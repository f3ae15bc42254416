// The board as a screen reader sees it through Qt's accessibility: every highlight a
// button that can be pressed. The Win32 counterpart is Win32BoardAccessibleTest.cpp.
#include "SetupCtrlsFixture.h"

#include "framework/qt/QtHandle.h"
#include "framework/stdctrls/Button.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

namespace {

QWidget* WidgetOf(TWinControl* control) { return static_cast<QtHandle*>(control->Handle())->Widget(); }

class QtBoardAccessible : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        MakeForm();
        MakeBoard();
        a = AddHighlight("Alpha", htOptions, Bounds(20, 20, 65, 65));
        b = AddHighlight("&Beta", htSettings, Bounds(120, 20, 65, 65));
        c = AddHighlight("Gamma", htCalibration, Bounds(220, 20, 65, 65));
        ShowForm();
    }

    TBoardHighlight* a = nullptr;
    TBoardHighlight* b = nullptr;
    TBoardHighlight* c = nullptr;
};

TEST_F(QtBoardAccessible, screenReaderSeesEveryHighlightAndCanPressIt)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(board));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    ASSERT_GE(iface->childCount(), 3);
    struct Expected {
        TBoardHighlight* Highlight;
        const char* Name;
    };
    const Expected expected[] = {{a, "Alpha, information"}, {b, "Beta, setup"}, {c, "Gamma, calibration"}};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* child = iface->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(QAccessible::Name).toStdString(), expected[i].Name);
        EXPECT_EQ(child->role(), QAccessible::Button);
        const TPoint topLeft = expected[i].Highlight->ClientToScreen({0, 0});
        EXPECT_EQ(child->rect(), QRect(topLeft.X, topLeft.Y, 65, 65));
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(iface->child(i), child) << "a child's interface is made once";
    }
    const TPoint centre = CentreOf(b);
    EXPECT_EQ(iface->childAt(centre.X, centre.Y), iface->child(1));

    QAccessibleActionInterface* action = iface->child(1)->actionInterface();
    ASSERT_NE(action, nullptr);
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
    const int count = iface->childCount();
    delete c;
    EXPECT_FALSE(gone->isValid());
    EXPECT_EQ(iface->childCount(), count - 1);
}

} // namespace
