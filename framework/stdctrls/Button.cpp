#include "framework/stdctrls/Button.h"

#include "framework/controls/Messages.h"
#include "framework/forms/CustomForm.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle({csSetCaption, csDoubleClicks, csClickEvents});
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButton::SetDefault(bool value)
{
    if (default_ == value)
        return;
    default_ = value;
    SyncHandle({syStyle});
}

void TButton::SetCancel(bool value) { cancel_ = value; }

bool TButton::AccessiblePress()
{
    if (!Showing() || !Enabled())
        return false;
    Click();
    return true;
}

namespace {
bool FocusedButtonOn(const TWinControl* form)
{
    if (!form)
        return false;
    for (TControl* c : form->ControlsSnapshot()) {
        if (auto* b = dynamic_cast<TButton*>(c); b && b->Focused())
            return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && FocusedButtonOn(w))
            return true;
    }
    return false;
}
} // namespace

void TButton::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGKEY) {
        const bool enter =
            Message.WParam == VK_RETURN && (Focused() || (default_ && !FocusedButtonOn(GetParentForm(this))));
        const bool escape = Message.WParam == VK_ESCAPE && cancel_;
        if ((enter || escape) && Showing() && Enabled()) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    TWinControl::Dispatch(Message);
}
