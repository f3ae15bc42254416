// Forms on the screen backend: activation, closing, client area and window echoes.
#include "tests/support/AppFixture.h"
#include "tests/support/NativeWindow.h"

#include "framework/backend/Backend.h"
#include "framework/controls/Messages.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/Form.h"
#include "framework/forms/Screen.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records activation as the form sees it: the message and the events, in order.
class TActivationForm : public TForm {
public:
    explicit TActivationForm(TComponent* owner) : TForm(owner)
    {
        OnActivate = TNotifyEvent::FromFunction([this](TObject*) { Log.push_back("OnActivate"); });
        OnDeactivate = TNotifyEvent::FromFunction([this](TObject*) { Log.push_back("OnDeactivate"); });
    }
    std::vector<std::string> Log;

protected:
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_ACTIVATE)
            Log.push_back("WM_ACTIVATE " + std::to_string(LoWord(m.WParam)));
        TForm::Dispatch(m);
    }
};

using Steps = std::vector<std::string>;

class FrameworkForms : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        App->CreateForm(main);
        main->SetBounds(40, 40, 300, 200);
        other = new TActivationForm(App);
        other->SetBounds(400, 40, 300, 200);
    }

    TActivationForm* main = nullptr;
    TActivationForm* other = nullptr;
};

TEST_F(FrameworkForms, showingMakesTheWindowAndActivatesIt)
{
    EXPECT_FALSE(main->HandleAllocated());
    main->Show();
    EXPECT_TRUE(main->HandleAllocated());
    Settle();
    EXPECT_TRUE(main->Active());
    EXPECT_EQ(Screen->ActiveForm(), main);
    EXPECT_EQ(main->Log, (Steps{"WM_ACTIVATE 1", "OnActivate"}));
    EXPECT_TRUE(native::Shown(main));
}

TEST_F(FrameworkForms, activationMovesBetweenFormsAndBackWhenTheActiveOneHides)
{
    main->Show();
    Settle();
    main->Log.clear();

    other->Show();
    Settle();
    EXPECT_EQ(Screen->ActiveForm(), other);
    EXPECT_EQ(main->Log, (Steps{"WM_ACTIVATE 0", "OnDeactivate"}));
    EXPECT_EQ(other->Log, (Steps{"WM_ACTIVATE 1", "OnActivate"}));
    EXPECT_EQ(Screen->Forms(0), other); // the active form comes first

    main->Log.clear();
    other->Log.clear();
    other->Hide();
    Settle();
    EXPECT_FALSE(native::Shown(other));
    EXPECT_EQ(other->Log, (Steps{"WM_ACTIVATE 0", "OnDeactivate"}));
    EXPECT_EQ(main->Log, (Steps{"WM_ACTIVATE 1", "OnActivate"}));
    EXPECT_EQ(Screen->ActiveForm(), main);

    // Shown again, the same window takes the activation back.
    main->Log.clear();
    other->Show();
    Settle();
    EXPECT_EQ(Screen->ActiveForm(), other);
    EXPECT_EQ(main->Log, (Steps{"WM_ACTIVATE 0", "OnDeactivate"}));
}

// A message box belongs to the form the user is at; with the program in the background
// (no form of ours active) to the main form, so that it still opens in front of the
// program; to none when the main form is not on the screen either.
TEST_F(FrameworkForms, aMessageBoxBelongsToTheActiveFormElseTheMainForm)
{
    main->Show();
    other->Show();
    Settle();
    ASSERT_EQ(Screen->ActiveForm(), other);
    EXPECT_EQ(App->MessageBoxOwner(), other);

    Screen->FormDeactivated(other); // another program came to the front
    ASSERT_EQ(Screen->ActiveForm(), nullptr);
    EXPECT_EQ(App->MessageBoxOwner(), main);

    main->SetWindowState(wsMinimized);
    EXPECT_EQ(App->MessageBoxOwner(), nullptr);
    main->SetWindowState(wsNormal);
    main->Hide();
    EXPECT_EQ(App->MessageBoxOwner(), nullptr);
}

TEST_F(FrameworkForms, closingTheMainFormEndsTheProgramAnotherFormOnlyHides)
{
    main->Show();
    other->Show();
    Settle();

    other->Close();
    EXPECT_FALSE(other->Visible());
    EXPECT_FALSE(App->Terminated());

    // Closed from the window system: the model decides just the same.
    other->Show();
    Settle();
    native::Close(other);
    EXPECT_FALSE(other->Visible());
    EXPECT_FALSE(App->Terminated());

    main->Close();
    EXPECT_TRUE(App->Terminated());
}

TEST_F(FrameworkForms, onCloseWithCaNoneKeepsTheFormOpen)
{
    int asked = 0;
    TCloseAction answer = caNone;
    auto onClose = [&](TObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, other);
        EXPECT_EQ(action, caHide);
        action = answer;
        ++asked;
    };
    other->OnClose = TCloseEvent::FromFunction(onClose);
    main->OnClose = TCloseEvent::FromFunction([&](TObject*, TCloseAction& action) { action = caNone; });
    main->Show();
    other->Show();
    Settle();

    other->Close();
    native::Close(other);
    Settle();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(other->Visible());
    EXPECT_TRUE(native::Shown(other));

    main->Close();
    EXPECT_FALSE(App->Terminated());
    EXPECT_TRUE(main->Visible());

    answer = caHide;
    other->Close();
    EXPECT_FALSE(other->Visible());
}

// Hears when a component it watches goes away.
class TGoneWatch : public TComponent {
public:
    TGoneWatch() : TComponent(nullptr) {}
    bool Gone = false;

protected:
    void Notification(TComponent*, TOperation Operation) override { Gone = Gone || Operation == opRemove; }
};

TEST_F(FrameworkForms, closeWithCaFreeFreesTheFormAfterItsHandler)
{
    TGoneWatch watch;
    watch.FreeNotification(other);
    other->OnClose = TCloseEvent::FromFunction([&](TObject*, TCloseAction& action) { action = caFree; });
    main->Show();
    other->Show();
    Settle();
    other->Close();
    // Still whole right after Close: the handler that closed it may go on using it.
    EXPECT_FALSE(watch.Gone);
    EXPECT_FALSE(other->Visible());
    Settle();
    EXPECT_TRUE(watch.Gone);
    other = nullptr;
}

TEST_F(FrameworkForms, clientAreaLiesBelowTheMenuBar)
{
    auto* menu = new TMainMenu(main);
    auto* file = new TMenuItem(main);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    auto* fill = new TWinControl(main);
    fill->SetParent(main);
    fill->SetAlign(alClient);
    main->Show();
    Settle();
    TFrameMetrics f = Backend().FrameMetrics(main->BorderStyle(), main->WindowState() == wsMaximized);
    EXPECT_EQ(main->ClientHeight(), 200 - f.Top - f.Bottom);

    main->SetMenu(menu);
    Settle();
    const int bar = Backend().MenuBarHeight();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(main->ClientHeight(), 200 - f.Top - f.Bottom - bar);
    EXPECT_EQ(main->ClientWidth(), 300 - f.Left - f.Right);
    EXPECT_EQ(fill->BoundsRect(), main->ClientRect());

    main->SetClientHeight(150);
    main->SetClientWidth(250);
    EXPECT_EQ(main->Height(), 150 + f.Top + f.Bottom + bar);
    EXPECT_EQ(main->Width(), 250 + f.Left + f.Right);
    Settle();

    // The window shows exactly the model's client area, where the model says it is.
    TPoint origin = main->ClientOrigin();
    EXPECT_EQ(native::ClientOnScreen(main), Bounds(origin.X, origin.Y, 250, 150));
    EXPECT_EQ(native::Placement(fill), Rect(0, 0, 250, 150));

    main->SetMenu(nullptr);
    Settle();
    EXPECT_EQ(main->ClientHeight(), 150 + bar);
    EXPECT_EQ(native::ClientOnScreen(main).Height(), 150 + bar);
}

TEST_F(FrameworkForms, resizeByTheWindowSystemReachesTheModelOnce)
{
    int resizes = 0;
    main->OnResize = TNotifyEvent::FromFunction([&](TObject*) { ++resizes; });
    auto* fill = new TWinControl(main);
    fill->SetParent(main);
    fill->SetAlign(alClient);
    main->Show();
    Settle();
    resizes = 0;
    TFrameMetrics f = Backend().FrameMetrics(main->BorderStyle(), main->WindowState() == wsMaximized);

    native::ResizeClient(main, 420, 260);
    Settle();
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(main->Width(), 420 + f.Left + f.Right);
    EXPECT_EQ(main->ClientRect(), Rect(0, 0, 420, 260));
    EXPECT_EQ(fill->BoundsRect(), Rect(0, 0, 420, 260));
    EXPECT_EQ(native::Placement(fill), Rect(0, 0, 420, 260));

    native::MoveClient(main, 70, 90);
    Settle();
    EXPECT_EQ(resizes, 1);
    // The frame's room around the client area: without a window manager Qt keeps the
    // classic frame's, Win32 has the system's own of that size.
    const TRect client = native::ClientOnScreen(main);
    EXPECT_EQ(main->BoundsRect(),
              Rect(client.Left - f.Left, client.Top - f.Top, client.Right + f.Right, client.Bottom + f.Bottom));
    EXPECT_EQ(main->Left(), 70 - f.Left);
}

} // namespace
