// The message path of a control and the default pointer notifications.
#include "framework/controls/GraphicControl.h"
#include "framework/controls/Messages.h"
#include "framework/controls/WinControl.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends messages into controls with Perform and checks the order in which they pass through
// WindowProc, WndProc and Dispatch, without creating an application or a form. A tracing subclass
// logs each step and then hands on to its base, so the framework's own handling still runs behind
// the log. The same trace shows pointer notifications climbing the parent chain, and a plain
// control shows when a press and a release make a click.
constexpr unsigned WM_PING = WM_USER + 1;

using Log = TMessageLog;

// Records every step of the message path; answers WM_PING with 42.
template <class Base>
class TTraced : public TRecorded<Base> {
public:
    using TRecorded<Base>::TRecorded;

    std::vector<std::string> Steps;
    bool SwallowLeave = false;

    void WndProc(TMessage& m) override
    {
        Steps.push_back("WndProc");
        Base::WndProc(m);
    }
    void Dispatch(TMessage& m) override
    {
        Steps.push_back("Dispatch");
        // Recorded before either early return, so a message answered or swallowed here still
        // appears in the log.
        this->Record(m);
        if (m.Msg == WM_PING) {
            m.Result = 42;
            return;
        }
        // Handling the notification without the base class ends its way up.
        if (m.Msg == CM_MOUSELEAVE && SwallowLeave)
            return;
        Base::Dispatch(m);
    }
};

TEST(FrameworkMessages, performGoesThroughWindowProcWndProcAndDispatch)
{
    Log log;
    TTraced<TGraphicControl> c(nullptr, log, "c");
    EXPECT_EQ(c.Perform(WM_PING, 7, -3), 42);
    EXPECT_EQ(c.Steps, (std::vector<std::string>{"WndProc", "Dispatch"}));
    EXPECT_EQ(log, (Log{{"c", WM_PING, 7, -3}}));
    // A message nobody handles answers 0.
    EXPECT_EQ(c.Perform(WM_USER + 2, 0, 0), 0);
}

TEST(FrameworkMessages, replacedWindowProcSeesMessagesFirstAndMayPassThemOn)
{
    Log log;
    TTraced<TGraphicControl> c(nullptr, log, "c");
    // Saved before the replacement, because a call through c.WindowProc inside the lambda would
    // only reach the lambda again.
    TWndMethod original = c.WindowProc;
    std::vector<unsigned> intercepted;
    bool passOn = false;
    c.WindowProc = TWndMethod::FromFunction([&](TMessage& m) {
        intercepted.push_back(m.Msg);
        if (passOn)
            original(m);
        else
            m.Result = 7;
    });

    EXPECT_EQ(c.Perform(WM_PING, 0, 0), 7);
    // The replacement answered 7 by itself, so neither WndProc nor Dispatch ran.
    EXPECT_TRUE(c.Steps.empty());
    passOn = true;
    EXPECT_EQ(c.Perform(WM_PING, 0, 0), 42);
    EXPECT_EQ(intercepted, (std::vector<unsigned>{WM_PING, WM_PING}));

    c.WindowProc = original;
    EXPECT_TRUE(c.WindowProc == original);
    c.Perform(WM_PING, 0, 0);
    EXPECT_EQ(intercepted.size(), 2u);
}

TEST(FrameworkMessages, pointerNotificationsTravelUpWithTheChildInLParam)
{
    Log log;
    // Declared after log, so it is destroyed first, while the log given to the controls still
    // exists.
    TComponent owner(nullptr);
    auto* form = new TTraced<TWinControl>(&owner, log, "form");
    auto* panel = new TTraced<TWinControl>(&owner, log, "panel");
    auto* gauge = new TTraced<TGraphicControl>(&owner, log, "gauge");
    panel->SetParent(form);
    gauge->SetParent(panel);
    auto l = [](TControl* c) { return reinterpret_cast<LPARAM>(c); };

    gauge->Perform(CM_MOUSEENTER, 0, 0);
    // LParam is 0 at the control the message was sent to. Above it, each parent gets its direct
    // child, so form sees panel and not gauge.
    EXPECT_EQ(log, (Log{{"gauge", CM_MOUSEENTER, 0, 0},
                        {"panel", CM_MOUSEENTER, 0, l(gauge)},
                        {"form", CM_MOUSEENTER, 0, l(panel)}}));

    log.clear();
    gauge->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(log, (Log{{"gauge", CM_MOUSELEAVE, 0, 0},
                        {"panel", CM_MOUSELEAVE, 0, l(gauge)},
                        {"form", CM_MOUSELEAVE, 0, l(panel)}}));

    log.clear();
    // The climb is made by the base class's Dispatch. Panel now returns before calling it, so form
    // is never told.
    panel->SwallowLeave = true;
    gauge->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(log, (Log{{"gauge", CM_MOUSELEAVE, 0, 0}, {"panel", CM_MOUSELEAVE, 0, l(gauge)}}));
}

TEST(FrameworkMessages, buttonMessagesClickOnlyWhenReleasedInside)
{
    TGraphicControl c(nullptr);
    c.SetBounds(0, 0, 40, 20);
    int clicks = 0;
    c.OnClick = TNotifyEvent::FromFunction([&](TObject* sender) {
        EXPECT_EQ(sender, &c);
        ++clicks;
    });

    c.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    c.Perform(WM_LBUTTONUP, 0, MakeLParam(39, 19));
    EXPECT_EQ(clicks, 1);
    c.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    // A control 40 wide covers x from 0 to 39, so 39 above was the last column inside and 40 is
    // the first outside.
    c.Perform(WM_LBUTTONUP, 0, MakeLParam(40, 5));
    EXPECT_EQ(clicks, 1);
    c.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    c.Perform(WM_LBUTTONUP, 0, MakeLParam(-1, 5));
    EXPECT_EQ(clicks, 1);
    // A release without a press is no click.
    c.Perform(WM_LBUTTONUP, 0, MakeLParam(5, 5));
    // The release at -1 must have ended its press, or this one inside the control would have
    // raised the count to 2.
    EXPECT_EQ(clicks, 1);
}

} // namespace
