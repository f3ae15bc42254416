#include "krtio/InterruptWait.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <atomic>

namespace {

// Made once and never closed: the console's handler runs on a thread of its own and may
// still hold them when the object that waited has gone.
HANDLE interrupted = nullptr; // manual reset: stays set until the next object
HANDLE released = nullptr;    // set when the object goes
std::atomic<bool> holding{false};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (!holding.load())
        return FALSE; // the next handler: in the end the system's, which ends the process
    SetEvent(interrupted);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // The console window closed, logoff or shutdown: the system ends the process as soon as
    // this returns, so wait until the program has done what the interruption asks for (an
    // output restored). The system itself waits only a few seconds.
    WaitForSingleObject(released, INFINITE);
    return TRUE;
}

} // namespace

struct InterruptWait::Held {};

// The console's events are all the system has: every one of them ends the wait, whichever
// kind was asked for.
InterruptWait::InterruptWait(Ends) : held_(std::make_unique<Held>())
{
    if (!interrupted) {
        interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ResetEvent(interrupted);
    ResetEvent(released);
    holding = true;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    // The system's default tick is 15.6 ms, as long as the default poll interval.
    timeBeginPeriod(1);
}

InterruptWait::~InterruptWait()
{
    timeEndPeriod(1);
    holding = false;
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    SetEvent(released);
}

// A closed pipe shows only when a write fails.
void InterruptWait::WatchOutput() {}

bool InterruptWait::OutputClosed() const { return false; }

bool InterruptWait::Until(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto ms = std::clamp<long long>(left.count(), 0, INFINITE - 1);
        if (WaitForSingleObject(interrupted, static_cast<DWORD>(ms)) == WAIT_OBJECT_0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
