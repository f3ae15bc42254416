/*
 * Connects the help window's Start button to the board by searching the main window's controls;
 * without a main window or board image it only hides the help.
 */
#include "SetupCtrls/HelpForm.h"

#include "SetupCtrls/BoardImage.h"

#include "framework/forms/Application.h"

THelpForm::THelpForm(TComponent* AOwner) : TForm(AOwner) {}

void THelpForm::StartButtonClick(TObject*)
{
    Hide();
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main)
        return;
    for (TControl* c : main->ControlsSnapshot())
        if (dynamic_cast<TBoardImage*>(c)) {
            c->Perform(WM_BOARDSTART, 0, 0);
            return;
        }
}
