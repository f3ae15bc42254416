// Timer 1 of the hidden message window: its window procedure, and the one timer that runs
// while the help window is pending or a calibration cycle runs.
#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/HelpForm.h"

#include "framework/classes/Exception.h"
#include "framework/classes/ScopeExit.h"
#include "framework/forms/Application.h"

void TSetupSupporter::UpdateTimer()
{
    KillTimer(windowHandle_, kTimerId);
    if ((helpPending_ || calibrating_) && SetTimer(windowHandle_, kTimerId, kTimerPeriodMs, nullptr) == 0)
        throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER) {
        // The report of an earlier tick's error may run a message loop of its own: no
        // reading starts until it is closed, and the ticks that came meanwhile are gone.
        if (reportingTickError_)
            return;
        try {
            TimerTick();
        } catch (...) {
            if (Application) {
                reportingTickError_ = true;
                TScopeExit reported([this] { reportingTickError_ = false; });
                Application->HandleException(this);
            }
        }
        return;
    }
    Message.Result = DefWindowProc(windowHandle_, Message.Msg, Message.WParam, Message.LParam);
}

void TSetupSupporter::TimerTick()
{
    if (helpPending_) {
        if (helpForm_)
            helpForm_->BringToFront();
        helpPending_ = false;
        UpdateTimer();
        return;
    }
    CalibrationReading();
}
