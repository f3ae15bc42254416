#include "CardGuide.h"

#include "CalibForm.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupCtrlsClasses.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"

#include "carddrv/CardFamily.h"
#include "carddrv/LLCARDDRV.h"

#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/graphics/JPEGImage.h"
#include "framework/graphics/Picture.h"
#include "framework/layout/LayoutReader.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ListBox.h"

#include <cstdio>
#include <mutex>
#include <string_view>

extern const unsigned char embedded_CardGuide_lyt[];
extern const unsigned long embedded_CardGuide_lyt_size;
extern const unsigned char embedded_card_jpg[];
extern const unsigned long embedded_card_jpg_size;
extern const unsigned char embedded_MAINICON_ico[];
extern const unsigned long embedded_MAINICON_ico_size;

TGuideForm* GuideForm = nullptr;

namespace {

void RegisterGuideForm()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSetupCtrlsClasses();
        RegisterRootClass<TGuideForm>("TGuideForm", "TForm")
            .Method("FormCreate", &TGuideForm::FormCreate)
            .Method("Exit2Click", &TGuideForm::Exit2Click)
            .Method("CalibrationView1Click", &TGuideForm::CalibrationView1Click)
            .Method("Howtousethisprogram1Click", &TGuideForm::Howtousethisprogram1Click)
            .Method("TechnicalSupport1Click", &TGuideForm::TechnicalSupport1Click)
            .Method("SetSupGetCardString", &TGuideForm::SetSupGetCardString)
            .Method("SetSupBeginCalib", &TGuideForm::SetSupBeginCalib)
            .Method("SetSupGetCalibString", &TGuideForm::SetSupGetCalibString)
            .Method("StartButtonClick", &TGuideForm::StartButtonClick)
            .Field("MainMenu1", &TGuideForm::MainMenu1)
            .Field("File1", &TGuideForm::File1)
            .Field("Exit2", &TGuideForm::Exit2)
            .Field("Calibration1", &TGuideForm::Calibration1)
            .Field("CalibrationView1", &TGuideForm::CalibrationView1)
            .Field("Help1", &TGuideForm::Help1)
            .Field("Howtousethisprogram1", &TGuideForm::Howtousethisprogram1)
            .Field("TechnicalSupport1", &TGuideForm::TechnicalSupport1)
            .Field("BoardImage1", &TGuideForm::BoardImage1)
            .Field("ConnectorHighlight", &TGuideForm::ConnectorHighlight)
            .Field("ConnectorPanel", &TGuideForm::ConnectorPanel)
            .Field("SetSup", &TGuideForm::SetSup);
    });
}

// "PCIe-KRT-24 (simulated) (24 channels) device 0FD0, card 0". A card that reports no
// name goes by its model's.
std::string CardLine(const carddrv::CardInfo& card)
{
    char id[16];
    std::snprintf(id, sizeof id, "%04X", static_cast<unsigned>(card.DeviceId));
    const std::string channels = std::to_string(card.Channels);
    const std::string name = card.Name.empty() ? "PCIe-KRT-" + channels : card.Name;
    return name + " (" + channels + " channels) device " + id + ", card " + std::to_string(card.Index);
}

// Channel n reads 0.25 V + n * 0.5 V, drifting by up to 0.02 V from one reading to the
// next, in hundredths of a volt: "1.25 V".
std::string SimulatedVoltage(long reading, int channel)
{
    const long centivolts = 25 + 50 * channel + (reading + 3 * channel) % 5 - 2;
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld V", centivolts / 100, centivolts % 100);
    return text;
}

} // namespace

TGuideForm::TGuideForm(TComponent* AOwner) : TForm(AOwner)
{
    RegisterGuideForm();
    SetIconData({embedded_MAINICON_ico, embedded_MAINICON_ico + embedded_MAINICON_ico_size});
    ReadLayout(this,
               std::string_view(reinterpret_cast<const char*>(embedded_CardGuide_lyt), embedded_CardGuide_lyt_size),
               "CardGuide.lyt");
    // The settings program's photograph, compiled in once rather than copied into this layout.
    TJPEGImage photo;
    photo.LoadFromBytes(embedded_card_jpg, embedded_card_jpg_size);
    BoardImage1->Picture()->Assign(&photo);
}

void TGuideForm::FormCreate(TObject*)
{
    Application->OnIdle = TIdleEvent(SetSup, &TSetupSupporter::ApplicationIdle);

    CalibView = new TCalibForm(this);
    // The supporter replaces lines, one per channel: they must be there first.
    for (int channel = 0; channel < SetSup->Channels(); ++channel)
        CalibView->ReadingsList->Items()->Add("");
    CalibView->StartButton->OnClick = SetSup->OnStartButtonClick;
    SetSup->AddCalibView({&CalibView->ReadingsList, &CalibView->StartButton, &CalibView->StatusLabel});
}

void TGuideForm::Exit2Click(TObject*) { Close(); }

void TGuideForm::CalibrationView1Click(TObject*) { CalibView->BringToFront(); }

// Before the supporter's build there is no window to show: the commands do nothing then.
void TGuideForm::Howtousethisprogram1Click(TObject*)
{
    if (SetSup->HelpForm())
        SetSup->HelpForm()->Show();
}

void TGuideForm::TechnicalSupport1Click(TObject*)
{
    if (SetSup->TechForm())
        SetSup->TechForm()->Show();
}

std::string TGuideForm::SetSupGetCardString(TObject*, int CardIndex)
{
    // The supporter has bound the driver and counted the cards before it asks.
    if (!LLCARDDRV::QueryCardInfo)
        return {};
    const auto card = carddrv::ReadCardInfo(LLCARDDRV::QueryCardInfo, CardIndex);
    if (!card || card->Channels == 0)
        return {};
    return CardLine(*card);
}

void TGuideForm::SetSupBeginCalib(TObject*) { ++readings_; }

std::string TGuideForm::SetSupGetCalibString(TObject*, std::uint8_t Channel, bool& ItsAllBad)
{
    if (CalibView->MissingCardBox->Checked()) {
        // The supporter reports the failure after the last channel; the view says it too,
        // and keeps saying it once the user gives up.
        if (Channel + 1 == SetSup->Channels() && ItsAllBad)
            CalibView->ShowStatus("No channel read well: is the card installed?");
        return "no reading";
    }
    ItsAllBad = false;
    return SimulatedVoltage(readings_, Channel);
}

void TGuideForm::StartButtonClick(TObject* Sender)
{
    if (auto* button = dynamic_cast<TButton*>(Sender)) {
        button->SetCaption("Stop");
        button->OnClick = TNotifyEvent(this, &TGuideForm::StopClick);
    }
    SetSup->SetCalibrating(true);
}

void TGuideForm::StopClick(TObject*)
{
    SetSup->StopCalibration();
    CalibView->ShowStatus("Stopped. Press Start to read the channels again.");
}
