// The board and the system's controls as a screen reader sees them on Windows (Active
// Accessibility, asked in the program's own process as a reader's hook would): every
// highlight a push button at its place on the screen that can be pressed, the Tab walk
// announced, a check box named by the model with its state and its action, and objects
// that a reader still holds after their window went saying that they are gone. The Qt
// counterpart is QtBoardAccessibleTest.cpp.
#include "SetupCtrlsFixture.h"

#include "tests/support/KeyPress.h"
#include "tests/win32/AccessibleClient.h"

#include "framework/stdctrls/CheckBox.h"
#include "framework/win32/Win32Handle.h"

#include <string>
#include <vector>

namespace {

using A = AccessibleClient;

HWND__* WindowOf(TWinControl* control) { return static_cast<Win32Handle*>(control->Handle())->Window(); }
A ObjectOf(TWinControl* control) { return A::OfWindow(WindowOf(control)); }

// The child id of the element named name, or 0.
long IdNamed(const A& object, const std::string& name)
{
    for (long id : object.Children())
        if (id > 0 && object.Name(id) == name)
            return id;
    return 0;
}

class Win32BoardAccessible : public BoardFixture {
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

TEST_F(Win32BoardAccessible, screenReaderSeesEveryHighlightAndCanPressIt)
{
    const A object = ObjectOf(board);
    ASSERT_FALSE(object.Empty());
    EXPECT_EQ(object.Role(), A::RoleGraphic);
    EXPECT_NE(object.State() & A::StateFocusable, 0);
    ASSERT_EQ(object.Children(), (std::vector<long>{1, 2, 3})) << "the highlights are simple elements of the board";
    struct Expected {
        TBoardHighlight* Highlight;
        const char* Name;
    };
    const Expected expected[] = {{a, "Alpha, information"}, {b, "Beta, setup"}, {c, "Gamma, calibration"}};
    for (long i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(object.Name(i + 1), expected[i].Name);
        EXPECT_EQ(object.Role(i + 1), A::RolePushButton);
        EXPECT_EQ(object.State(i + 1) & (A::StateFocusable | A::StatePressed), A::StateFocusable);
        EXPECT_EQ(object.DefaultAction(i + 1), "Press");
        const TPoint topLeft = expected[i].Highlight->ClientToScreen({0, 0});
        EXPECT_EQ(object.Location(i + 1), (std::vector<long>{topLeft.X, topLeft.Y, 65, 65}));
    }
    const TPoint centre = CentreOf(b);
    EXPECT_EQ(object.HitTest(centre.X, centre.Y), 2) << "the point hits Beta";

    // Pressing goes through the model, from the message loop: the popup opens pinned.
    ASSERT_EQ(object.DoDefaultAction(2), 0);
    Settle();
    EXPECT_TRUE(b->PopupForm() && b->PopupForm()->Visible() && b->Pinned());
    EXPECT_NE(object.State(IdNamed(object, "Beta, setup")) & A::StatePressed, 0) << "a pinned highlight is pressed";

    // A highlight that goes leaves the list.
    delete c;
    EXPECT_EQ(object.Children().size(), 2u);
    EXPECT_EQ(IdNamed(object, "Gamma, calibration"), 0);
}

TEST_F(Win32BoardAccessible, tabToAHighlightIsAnnouncedAsTheFocusedChild)
{
    board->SetFocus();
    Settle();
    ASSERT_EQ(board->FocusedHighlight(), a);
    std::vector<FocusEventRecorder::Event> heard;
    {
        FocusEventRecorder recorder;
        ASSERT_TRUE(recorder.Ok());
        ASSERT_TRUE(PressKey(TKey::Tab, false));
        Settle();
        heard = recorder.Events();
    }
    ASSERT_EQ(board->FocusedHighlight(), b);

    const A object = ObjectOf(board);
    const long bId = IdNamed(object, "Beta, setup");
    ASSERT_NE(bId, 0);
    bool announced = false;
    for (const FocusEventRecorder::Event& e : heard)
        announced = announced ||
                    (e.Window == WindowOf(board) && e.Object == FocusEventRecorder::ObjectClient && e.Child == bId);
    EXPECT_TRUE(announced) << heard.size() << " focus events, none for Beta";
    EXPECT_NE(object.State(bId) & A::StateFocused, 0);
    EXPECT_EQ(object.State(IdNamed(object, "Alpha, information")) & A::StateFocused, 0);
    EXPECT_EQ(object.Focus(), bId);
}

// A reader may hold an object longer than its window lives: from then on it says so,
// and nothing it holds points into the freed model.
TEST_F(Win32BoardAccessible, anObjectHeldPastItsWindowSaysItIsGone)
{
    const A boardObject = ObjectOf(board);
    const A formObject = ObjectOf(form);
    ASSERT_FALSE(boardObject.Empty());
    ASSERT_FALSE(formObject.Empty());
    EXPECT_EQ(formObject.Name(), "Board");
    EXPECT_EQ(formObject.Role(), A::RoleClient);
    DropForm();
    EXPECT_EQ(boardObject.NameResult(1), A::NotConnected);
    EXPECT_EQ(formObject.ChildCountResult(), A::NotConnected);
    EXPECT_EQ(formObject.DoDefaultAction(), A::NotConnected);
}

// The system's own check box read as the model names it ("Output 3", not its caption),
// with its checked state from the model; its action toggles it as a click does.
TEST_F(Win32BoardAccessible, aCheckBoxReadsAsTheModelNamesItAndToggles)
{
    auto* box = new TCheckBox(form);
    box->SetCaption("3");
    box->SetAccessibleName("Output 3");
    box->SetBounds(600, 20, 40, 20);
    box->SetParent(form);
    int clicks = 0;
    box->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
    Settle();
    const A object = ObjectOf(box);
    ASSERT_FALSE(object.Empty());
    EXPECT_EQ(object.Name(), "Output 3");
    EXPECT_EQ(object.Role(), A::RoleCheckButton);
    EXPECT_EQ(object.State() & A::StateChecked, 0);
    EXPECT_EQ(object.DefaultAction(), "Check");

    ASSERT_EQ(object.DoDefaultAction(), 0);
    Settle();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(object.State() & A::StateChecked, 0);
    EXPECT_EQ(object.DefaultAction(), "Uncheck");
    EXPECT_TRUE(WindowShowsChecked(WindowOf(box))) << "the window shows the model's state";

    // The form's object lists it among its children, as an object of its own: the last.
    const A formObject = ObjectOf(form);
    const std::vector<long> children = formObject.Children();
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back(), 0);
    EXPECT_EQ(formObject.Child(static_cast<long>(children.size())).Name(), "Output 3");

    box->SetEnabled(false);
    EXPECT_NE(object.State() & A::StateUnavailable, 0);
    EXPECT_EQ(object.DoDefaultAction(), A::NoSuchMember) << "a disabled box refuses";
    Settle();
    EXPECT_TRUE(box->Checked());
}

} // namespace
