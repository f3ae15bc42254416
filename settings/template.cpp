#include "template.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupCtrlsClasses.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"

#include "framework/forms/Application.h"
#include "framework/layout/LayoutReader.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"

#include <mutex>
#include <string_view>

extern const unsigned char embedded_template_lyt[];
extern const unsigned long embedded_template_lyt_size;
extern const unsigned char embedded_MAINICON_ico[];
extern const unsigned long embedded_MAINICON_ico_size;

TMainForm* MainForm = nullptr;

namespace {
void RegisterMainForm()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSetupCtrlsClasses();
        RegisterRootClass<TMainForm>("TMainForm", "TForm")
            .Method("FormCreate", &TMainForm::FormCreate)
            .Method("Exit2Click", &TMainForm::Exit2Click)
            .Method("Howtousethisprogram1Click", &TMainForm::Howtousethisprogram1Click)
            .Method("TechnicalSupport1Click", &TMainForm::TechnicalSupport1Click)
            .Field("MainMenu1", &TMainForm::MainMenu1)
            .Field("File1", &TMainForm::File1)
            .Field("Help1", &TMainForm::Help1)
            .Field("Howtousethisprogram1", &TMainForm::Howtousethisprogram1)
            .Field("Exit2", &TMainForm::Exit2)
            .Field("TechnicalSupport1", &TMainForm::TechnicalSupport1)
            .Field("BoardImage1", &TMainForm::BoardImage1)
            .Field("SetSup", &TMainForm::SetSup)
            .Field("ConnectorHighlight", &TMainForm::ConnectorHighlight)
            .Field("ConnectorPanel", &TMainForm::ConnectorPanel);
    });
}
} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    RegisterMainForm();
    SetIconData({embedded_MAINICON_ico, embedded_MAINICON_ico + embedded_MAINICON_ico_size});
    ReadLayout(this, std::string_view(reinterpret_cast<const char*>(embedded_template_lyt), embedded_template_lyt_size),
               "template.lyt");
}

// The supporter builds its header line and windows on the first idle moment.
void TMainForm::FormCreate(TObject*) { Application->OnIdle = TIdleEvent(SetSup, &TSetupSupporter::ApplicationIdle); }

void TMainForm::Exit2Click(TObject*) { Close(); }

// Before the supporter's build there is no window to show: the commands do nothing then.
void TMainForm::Howtousethisprogram1Click(TObject*)
{
    if (SetSup->HelpForm())
        SetSup->HelpForm()->Show();
}

void TMainForm::TechnicalSupport1Click(TObject*)
{
    if (SetSup->TechForm())
        SetSup->TechForm()->Show();
}
