#include "CalibForm.h"

#include "framework/layout/LayoutReader.h"
#include "framework/layout/RegisterFrameworkClasses.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ListBox.h"

#include <mutex>
#include <string_view>

extern const unsigned char embedded_CalibForm_lyt[];
extern const unsigned long embedded_CalibForm_lyt_size;

namespace {
void RegisterCalibForm()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterFrameworkClasses();
        RegisterRootClass<TCalibForm>("TCalibForm", "TForm")
            .Field("ReadingsList", &TCalibForm::ReadingsList)
            .Field("StartButton", &TCalibForm::StartButton)
            .Field("MissingCardBox", &TCalibForm::MissingCardBox)
            .Field("StatusLabel", &TCalibForm::StatusLabel);
    });
}
} // namespace

TCalibForm::TCalibForm(TComponent* AOwner) : TForm(AOwner)
{
    RegisterCalibForm();
    ReadLayout(this,
               std::string_view(reinterpret_cast<const char*>(embedded_CalibForm_lyt), embedded_CalibForm_lyt_size),
               "CalibForm.lyt");
}

void TCalibForm::ShowStatus(const std::string& text)
{
    StatusLabel->SetCaption(text);
    StatusLabel->Show();
}
