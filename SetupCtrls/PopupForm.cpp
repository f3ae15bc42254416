/*
 * Tells a popup's highlight when the window gains or loses activation, and closes the window on
 * mouse leave if CloseOnLeave is set; other messages go to the base form.
 */
#include "PopupForm.h"

#include "BoardHighlight.h"

#include "framework/controls/Messages.h"
#include "framework/platform/Platform.h"

TPopupForm::TPopupForm(TComponent* AOwner) : TForm(AOwner) {}

void TPopupForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    default: TForm::Dispatch(Message); return;
    }
}

void TPopupForm::WMActivate(TMessage& Message)
{
    // A click activation counts as activation too.
    if (Highlight)
        Highlight->SetPopupActive(LoWord(Message.WParam) != WA_INACTIVE, true);
    Message.Result = 0;
}

void TPopupForm::CMMouseLeave(TMessage& Message)
{
    TPoint p;
    GetCursorPos(&p);
    // A leave message with the cursor still inside the window's bounds closes nothing and goes to
    // the base.
    if (!PtInRect(BoundsRect(), p) && CloseOnLeave) {
        Close();
        return;
    }
    TForm::Dispatch(Message);
}
