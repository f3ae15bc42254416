// The calibration cycle: one reading of the host's channels per tick into every
// registered view, the two warnings, and the way back to the Start buttons.
#include "SetupCtrls/SetupSupporter.h"

#include "framework/classes/Exception.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/forms/MessageBox.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/ListBox.h"

void TSetupSupporter::SetOnBeginCalib(const TNotifyEvent& value)
{
    onBeginCalib_ = value;
    // The event is no condition of the timer: with nothing pending this starts none, and during a
    // cycle the next reading moves a full 100 ms away.
    UpdateTimer();
}

void TSetupSupporter::SetCalibrating(bool value)
{
    if (calibrating_ == value)
        return;
    calibrating_ = value;
    UpdateTimer();
}

// Restores the buttons even when the cycle has already ended: CalibrationReading clears the flag
// before its message boxes and calls this afterwards. The loop walks a copy, so a view added
// meanwhile cannot invalidate it.
void TSetupSupporter::StopCalibration()
{
    if (changeButtons_)
        for (const TCalibView& view : std::vector<TCalibView>(calibViews_))
            if (TButton* button = view.Button ? *view.Button : nullptr) {
                button->OnClick = OnStartButtonClick;
                button->SetCaption("Start");
            }
    SetCalibrating(false);
}

void TSetupSupporter::SetChannelLine(std::uint8_t channel, const std::string& text)
{
    const std::string line = "Channel " + std::to_string(channel) + "\t" + text;
    for (const TCalibView& view : std::vector<TCalibView>(calibViews_))
        if (TListBox* readings = view.Readings ? *view.Readings : nullptr)
            readings->Items()->Put(channel, line);
}

void TSetupSupporter::AddCalibView(const TCalibView& view)
{
    // The 256th view still fits; the 257th throws and leaves the list unchanged.
    if (static_cast<int>(calibViews_.size()) >= kMaxCalibViews)
        throw EInvalidOperation("A setup supporter takes at most " + std::to_string(kMaxCalibViews) +
                                " calibration views");
    calibViews_.push_back(view);
}

void TSetupSupporter::CalibrationReading()
{
    if (onBeginCalib_)
        onBeginCalib_(this);
    if (!OnGetCalibString) {
        // The cycle ends before the box opens: the box runs a message loop, in which further ticks
        // would start new readings behind it.
        SetCalibrating(false);
        Application->MessageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                                "OnGetCalibString Not Assigned",
                                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
        StopCalibration();
        return;
    }
    for (const TCalibView& view : std::vector<TCalibView>(calibViews_))
        if (TControl* hidden = view.HiddenWhileReading ? *view.HiddenWhileReading : nullptr)
            hidden->Hide();
    // Starts true and is passed by reference through the channels, so the host must clear it for a
    // channel that works and leave it alone for a bad one. With Channels at 0 no handler runs and
    // the failure warning follows.
    bool itsAllBad = true;
    for (int channel = 0; channel < channels_; ++channel) {
        const auto c = static_cast<std::uint8_t>(channel);
        SetChannelLine(c, OnGetCalibString(this, c, itsAllBad));
    }
    if (!itsAllBad)
        return;
    SetCalibrating(false);
    const int answer = Application->MessageBox(
        "Total A/D failure. The card may not be installed, or it may be installed at a different base address.",
        "Total A/D failure", MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
    // Retry arms the timer anew and leaves the buttons as they are; Cancel, the default button,
    // goes through StopCalibration to bring the Start buttons back.
    if (answer == IDRETRY)
        SetCalibrating(true);
    else
        StopCalibration();
}
