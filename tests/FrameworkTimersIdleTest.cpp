// Timers on a manual clock (TTimer and SetTimer on a message window) and the idle moment.
#include "framework/classes/Exception.h"
#include "framework/controls/Messages.h"
#include "framework/extctrls/Timer.h"
#include "framework/forms/Application.h"
#include "framework/platform/Platform.h"
#include "framework/testing/ManualClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class FrameworkTimersIdle : public ::testing::Test {
protected:
    void SetUp() override
    {
        App = std::make_unique<TApplication>(nullptr);
        App->SetTimerService(&Clock);
    }

    TTimer* NewTimer(unsigned interval, int& ticks)
    {
        auto* t = new TTimer(App.get());
        t->SetInterval(interval);
        t->SetOnTimer(TNotifyEvent::FromFunction([&ticks](TObject*) { ++ticks; }));
        return t;
    }

    TManualClock Clock;
    std::unique_ptr<TApplication> App;
};

TEST_F(FrameworkTimersIdle, timerFiresExactlyTheTicksThatFallDue)
{
    int ticks = 0;
    TTimer* t = NewTimer(15, ticks);
    Clock.Advance(45);
    EXPECT_EQ(ticks, 3);
    Clock.Advance(14);
    EXPECT_EQ(ticks, 3);
    Clock.Advance(1);
    EXPECT_EQ(ticks, 4);

    // A new interval restarts the period from now.
    Clock.Advance(10);
    t->SetInterval(20);
    Clock.Advance(19);
    EXPECT_EQ(ticks, 4);
    Clock.Advance(1);
    EXPECT_EQ(ticks, 5);

    // A freed timer stops.
    delete t;
    EXPECT_EQ(Clock.ActiveCount(), 0);
}

TEST_F(FrameworkTimersIdle, timerRunsOnlyWhenEnabledWithIntervalAndHandler)
{
    int ticks = 0;
    TTimer* t = NewTimer(10, ticks);
    t->SetEnabled(false);
    Clock.Advance(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(t->Running());

    t->SetEnabled(true); // counts from the moment it is enabled
    Clock.Advance(9);
    EXPECT_EQ(ticks, 0);
    Clock.Advance(1);
    EXPECT_EQ(ticks, 1);

    t->SetInterval(0);
    Clock.Advance(100);
    EXPECT_EQ(ticks, 1);
    t->SetInterval(10);
    t->SetOnTimer(nullptr);
    Clock.Advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Clock.ActiveCount(), 0);

    // While its layout is read, a timer waits for Loaded.
    int loadedTicks = 0;
    auto* loading = new TTimer(App.get());
    loading->SetLoading();
    loading->SetInterval(5);
    loading->SetOnTimer(TNotifyEvent::FromFunction([&](TObject*) { ++loadedTicks; }));
    Clock.Advance(20);
    EXPECT_EQ(loadedTicks, 0);
    loading->Loaded();
    Clock.Advance(20);
    EXPECT_EQ(loadedTicks, 4);
}

TEST_F(FrameworkTimersIdle, intervalBeyondTheClocksLongestWaitsTheLongest)
{
    int ticks = 0;
    TTimer* t = NewTimer(std::numeric_limits<unsigned>::max(), ticks);
    EXPECT_TRUE(t->Running());
    Clock.Advance(std::numeric_limits<int>::max() - 1);
    EXPECT_EQ(ticks, 0);
    Clock.Advance(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(FrameworkTimersIdle, timerThatCannotGetATimerRaisesOutOfResources)
{
    int ticks = 0;
    TTimer* t = NewTimer(10, ticks);
    t->SetEnabled(false);
    Clock.SetExhausted(true);
    EXPECT_THROW(t->SetEnabled(true), EOutOfResources);
}

TEST_F(FrameworkTimersIdle, setTimerDeliversWmTimerWithItsIdToTheWindowProcedure)
{
    std::vector<std::uintptr_t> ids;
    HWND wnd = AllocateHWnd(TWndMethod::FromFunction([&](TMessage& m) {
        if (m.Msg == WM_TIMER)
            ids.push_back(m.WParam);
        else
            m.Result = DefWindowProc(nullptr, m.Msg, m.WParam, m.LParam);
    }));
    EXPECT_EQ(SetTimer(wnd, 7, 10, nullptr), 7u);
    EXPECT_EQ(SetTimer(wnd, 9, 25, nullptr), 9u);
    Clock.Advance(50);
    // Due together at 50: the one started first comes first.
    EXPECT_EQ(ids, (std::vector<std::uintptr_t>{7, 7, 9, 7, 7, 7, 9}));

    ids.clear();
    EXPECT_TRUE(KillTimer(wnd, 7));
    EXPECT_FALSE(KillTimer(wnd, 7));
    EXPECT_FALSE(KillTimer(wnd, 3));
    Clock.Advance(50);
    EXPECT_EQ(ids, (std::vector<std::uintptr_t>{9, 9}));

    // Callbacks are not supported.
    int dummy = 0;
    EXPECT_EQ(SetTimer(wnd, 4, 10, &dummy), 0u);

    DeallocateHWnd(wnd);
    EXPECT_EQ(Clock.ActiveCount(), 0);
}

TEST_F(FrameworkTimersIdle, setTimerAgainRestartsThePeriodWithoutASecondTimer)
{
    int ticks = 0;
    HWND wnd = AllocateHWnd(TWndMethod::FromFunction([&](TMessage& m) {
        if (m.Msg == WM_TIMER && m.WParam == 7)
            ++ticks;
    }));
    SetTimer(wnd, 7, 10, nullptr);
    Clock.Advance(8);
    SetTimer(wnd, 7, 10, nullptr);
    Clock.Advance(8);
    EXPECT_EQ(ticks, 0);
    Clock.Advance(2);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Clock.ActiveCount(), 1);
    Clock.Advance(30);
    EXPECT_EQ(ticks, 4);
    DeallocateHWnd(wnd);
}

TEST_F(FrameworkTimersIdle, idleCallsOnIdleEveryTime)
{
    int calls = 0;
    App->OnIdle = TIdleEvent::FromFunction([&](TObject* sender, bool& done) {
        EXPECT_EQ(sender, App.get());
        EXPECT_TRUE(done);
        ++calls;
    });
    App->Idle();
    App->Idle();
    EXPECT_EQ(calls, 2);
    App->OnIdle = nullptr;
    App->Idle();
    EXPECT_EQ(calls, 2);
}

TEST_F(FrameworkTimersIdle, idleHandlerThatRemovesItselfRunsOnce)
{
    std::vector<std::string> log;
    // The handler's own state must outlive its removal from OnIdle.
    std::string label = "first idle handler with a long label";
    App->OnIdle = TIdleEvent::FromFunction([label, this, &log](TObject*, bool&) {
        App->OnIdle = nullptr;
        log.push_back(label);
    });
    App->Idle();
    App->Idle();
    EXPECT_EQ(log, std::vector<std::string>{"first idle handler with a long label"});
}

TEST_F(FrameworkTimersIdle, timerHandlerMayStopOrFreeItsOwnTimer)
{
    // Each handler's captured state must survive what the handler does to its timer.
    int ticks = 0;
    auto* stopper = new TTimer(App.get());
    stopper->SetInterval(10);
    stopper->SetOnTimer(TNotifyEvent::FromFunction([pad = std::string(40, 'x'), &ticks, stopper](TObject*) {
        stopper->SetEnabled(false);
        ticks += static_cast<int>(pad.size());
    }));
    auto* freer = new TTimer(App.get());
    freer->SetInterval(10);
    freer->SetOnTimer(TNotifyEvent::FromFunction([pad = std::string(40, 'y'), &ticks, freer](TObject*) {
        delete freer;
        ticks += static_cast<int>(pad.size());
    }));
    Clock.Advance(50);
    EXPECT_EQ(ticks, 80);
    EXPECT_EQ(Clock.ActiveCount(), 0);
    EXPECT_EQ(App->ComponentCount(), 1);
}

} // namespace
