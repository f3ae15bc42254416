// The setup supporter as a component: its hidden message window, and the one-time build
// that its host starts on the first idle moment. The build's parts live beside it:
// SetupSupporterWindows.cpp (the hand-built windows), SetupSupporterHelpDocument.cpp,
// SetupSupporterWording.cpp, SetupSupporterDriver.cpp, SetupSupporterTimer.cpp and
// SetupSupporterCalibration.cpp.
#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/PCIForm.h"

#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/Memo.h"

TSetupSupporter::TSetupSupporter(TComponent* AOwner) : TComponent(AOwner)
{
    // A component has no window of its own, so this hidden one receives the timer messages and
    // passes them to WndProc.
    windowHandle_ = AllocateHWnd(TWndMethod(this, &TSetupSupporter::WndProc));
}

TSetupSupporter::~TSetupSupporter()
{
    calibrating_ = false;
    // With both flags clear this only stops the timer; it cannot fail.
    KillTimer(windowHandle_, kTimerId);
    // The timer has to be stopped first, while the window it belongs to still exists.
    DeallocateHWnd(windowHandle_);
}

void TSetupSupporter::ApplicationIdle(TObject* Sender, bool&)
{
    // Detaching comes before building, so a second idle event cannot build the windows again, even
    // if building throws.
    if (auto* app = dynamic_cast<TApplication*>(Sender))
        app->OnIdle = nullptr;
    BuildWindows();
}

void TSetupSupporter::BuildWindows()
{
    if (IsDesigning())
        return;
    const std::string cardName = CardName();
    BuildHeaderLabel();
    BuildHelpForm(cardName);
    BuildTechForm();
    // The installed-cards window comes with a host that describes its cards.
    const bool found = OnGetCardString ? BuildPCIForm(cardName) : true;
    if (!found)
        pciForm_->PCIMemo->Lines()->SetText(kNoCardFound);
    headerLabel_->SetCaption(HeaderCaption(cardName, found));
    helpPending_ = true;
    UpdateTimer();
}
