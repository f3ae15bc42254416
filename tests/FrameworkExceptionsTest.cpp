// Exceptions raised by handlers that the loop calls are reported once, and the program goes on.
#include "tests/support/AppFixture.h"
#include "tests/support/NativeWindow.h"

#include "framework/classes/Exception.h"
#include "framework/controls/GraphicControl.h"
#include "framework/controls/Messages.h"
#include "framework/extctrls/Timer.h"
#include "framework/forms/Form.h"
#include "framework/forms/MessageBox.h"
#include "framework/platform/Platform.h"
#include "framework/stdctrls/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests raise an exception inside a handler, let the clock, an idle call or native input run
// it, and then compare the recorded Boxes with the expected texts.
class FrameworkExceptions : public AppFixture {
protected:
    // Exactly the boxes reporting each message, in order.
    void ExpectReported(const std::vector<std::string>& texts)
    {
        // This has to stay an ASSERT: when the counts differ it leaves the function before the
        // loop can index Boxes past its end.
        ASSERT_EQ(Boxes.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(Boxes[i].Text, texts[i]);
            EXPECT_EQ(Boxes[i].Caption, App->Title());
            EXPECT_EQ(Boxes[i].Flags, MB_OK | MB_ICONSTOP);
        }
    }
};

TEST_F(FrameworkExceptions, failingTimerHandlerIsReportedAndTheNextTickRuns)
{
    App->SetTitle("Switches");
    int ticks = 0;
    auto* timer = new TTimer(App);
    timer->SetInterval(15);
    timer->SetOnTimer(TNotifyEvent::FromFunction([&](TObject*) {
        if (++ticks == 1)
            throw EInvalidOperation("Card not responding");
    }));
    // With an interval of 15 the ticks fall at 15, 30 and 45. The first one throws, so the other
    // two prove that the timer outlived it.
    Clock.Advance(45);
    EXPECT_EQ(ticks, 3);
    ExpectReported({"Card not responding."});
    // The helper only compares the caption with App->Title(); the literal shows that the title set
    // above is what the user sees.
    EXPECT_EQ(Boxes[0].Caption, "Switches");
}

TEST_F(FrameworkExceptions, failingWindowProcedureTimerIsReportedAndKeepsTicking)
{
    int ticks = 0;
    HWND wnd = AllocateHWnd(TWndMethod::FromFunction([&](TMessage& m) {
        // The throw comes on the second of three ticks, so there is a good tick on either side of
        // it.
        if (m.Msg == WM_TIMER && ++ticks == 2)
            throw Exception("Read failed");
    }));
    // Without a timer procedure the tick arrives as WM_TIMER at the window's own procedure, which
    // is the path under test.
    SetTimer(wnd, 1, 10, nullptr);
    Clock.Advance(30);
    EXPECT_EQ(ticks, 3);
    ExpectReported({"Read failed."});
    // The window goes while ticks is still in scope, because its procedure holds a reference to
    // that local.
    DeallocateHWnd(wnd);
}

TEST_F(FrameworkExceptions, failingIdleHandlerIsReportedEachTime)
{
    int calls = 0;
    App->OnIdle = TIdleEvent::FromFunction([&](TObject*, bool&) {
        ++calls;
        // A standard exception, not one of the framework's, must be reported as well. The number
        // tells the two reports apart.
        throw std::runtime_error("idle " + std::to_string(calls));
    });
    App->Idle();
    App->Idle();
    EXPECT_EQ(calls, 2);
    ExpectReported({"idle 1.", "idle 2."});
}

TEST_F(FrameworkExceptions, failingButtonClickIsReportedAndTheButtonStillWorks)
{
    auto* form = new TForm(App);
    auto* button = new TButton(App);
    button->SetParent(form);
    int clicks = 0;
    button->OnClick = TNotifyEvent::FromFunction([&](TObject*) {
        if (++clicks == 1)
            throw Exception("Device busy.");
    });
    form->Show();
    Settle();
    ASSERT_TRUE(native::ClickButton(button));
    native::ClickButton(button);
    EXPECT_EQ(clicks, 2);
    ExpectReported({"Device busy."}); // no second full stop
}

TEST_F(FrameworkExceptions, failingClickOnALightWeightControlIsReported)
{
    auto* form = new TForm(App);
    form->SetBounds(50, 50, 200, 150);
    auto* gauge = new TGraphicControl(App);
    gauge->SetBounds(10, 10, 40, 40);
    gauge->SetParent(form);
    int clicks = 0;
    gauge->OnClick = TNotifyEvent::FromFunction([&](TObject*) {
        // Counted before the throw, so a failing click still shows in the total.
        ++clicks;
        throw Exception("No card");
    });
    form->Show();
    Settle();
    Pointer->MoveTo(gauge->ClientToScreen({5, 5}));
    Pointer->Click();
    Pointer->Click();
    EXPECT_EQ(clicks, 2);
    ExpectReported({"No card.", "No card."});
    // A capture left behind by the failed click would keep sending mouse input to the gauge.
    EXPECT_EQ(App->CaptureControl(), nullptr);
}

TEST_F(FrameworkExceptions, onExceptionReplacesTheMessageBox)
{
    std::vector<std::string> seen;
    App->OnException = TExceptionEvent::FromFunction([&](TObject* sender, const std::string& message) {
        // The sender is the application, not the object whose handler failed.
        EXPECT_EQ(sender, App);
        seen.push_back(message);
    });
    App->OnIdle = TIdleEvent::FromFunction([](TObject*, bool&) { throw Exception("quiet"); });
    App->Idle();
    // The handler gets the message as it was thrown, without the full stop that the message box
    // adds.
    EXPECT_EQ(seen, std::vector<std::string>{"quiet"});
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
