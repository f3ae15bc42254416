#pragma once

#include "framework/forms/Form.h"

#include <string>

class TButton;
class TCheckBox;
class TControl;
class TListBox;

// The card guide's calibration view: one line per channel, a button that starts and
// stops the readings, a status line that gives way to the readings while they run, and
// a switch that makes every channel read as on a machine without the card.
class TCalibForm : public TForm {
public:
    T_CLASS_NAME(TCalibForm)

    explicit TCalibForm(TComponent* AOwner);

    TListBox* ReadingsList = nullptr;
    TButton* StartButton = nullptr;
    TCheckBox* MissingCardBox = nullptr;
    // A control: the setup supporter hides it through this field at every reading.
    TControl* StatusLabel = nullptr;

    // Shows text in the status line, which the readings hide again.
    void ShowStatus(const std::string& text);
};
