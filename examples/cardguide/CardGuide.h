#pragma once

#include "framework/forms/Form.h"

#include <cstdint>
#include <string>

class TBoardHighlight;
class TBoardImage;
class TCalibForm;
class TMainMenu;
class TMenuItem;
class TRadioPanel;
class TSetupSupporter;

// The card guide's main window: the card photograph with its Connector highlight, and a
// setup supporter that this window gives what the settings program leaves out: the text
// of each installed card, and eight simulated analog channels for the calibration view.
class TGuideForm : public TForm {
public:
    T_CLASS_NAME(TGuideForm)

    explicit TGuideForm(TComponent* AOwner);

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Exit2 = nullptr;
    TMenuItem* Calibration1 = nullptr;
    TMenuItem* CalibrationView1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* Howtousethisprogram1 = nullptr;
    TMenuItem* TechnicalSupport1 = nullptr;
    TBoardImage* BoardImage1 = nullptr;
    TBoardHighlight* ConnectorHighlight = nullptr;
    TRadioPanel* ConnectorPanel = nullptr;
    TSetupSupporter* SetSup = nullptr;
    // Made when the window is created, hidden until the Calibration menu shows it.
    TCalibForm* CalibView = nullptr;

    void FormCreate(TObject* Sender);
    void Exit2Click(TObject* Sender);
    void CalibrationView1Click(TObject* Sender);
    void Howtousethisprogram1Click(TObject* Sender);
    void TechnicalSupport1Click(TObject* Sender);

    // One line per card of the family, read through the driver bound at run time; empty
    // for any other card.
    std::string SetSupGetCardString(TObject* Sender, int CardIndex);
    // Counts the readings, from which the simulated voltages drift.
    void SetSupBeginCalib(TObject* Sender);
    std::string SetSupGetCalibString(TObject* Sender, std::uint8_t Channel, bool& ItsAllBad);
    // The view's button while no cycle runs: starts one and becomes a Stop button.
    void StartButtonClick(TObject* Sender);
    void StopClick(TObject* Sender);

private:
    long readings_ = 0;
};

extern TGuideForm* GuideForm;
