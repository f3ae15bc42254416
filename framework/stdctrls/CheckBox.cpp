#include "framework/stdctrls/CheckBox.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle({csSetCaption, csDoubleClicks, csClickEvents});
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetColor(clBtnFace);
}

TAccessibleState TCheckBox::AccessibleState() const
{
    TAccessibleState state = TWinControl::AccessibleState();
    state.Include(asCheckable);
    if (checked_)
        state.Include(asChecked);
    return state;
}

bool TCheckBox::AccessiblePress()
{
    if (!Showing() || !Enabled())
        return false;
    Click();
    return true;
}

void TCheckBox::SetChecked(bool value)
{
    if (checked_ == value)
        return;
    checked_ = value;
    SyncHandle({syState});
    TWinControl::Click(); // OnClick
}

void TCheckBox::Click() { Toggle(); }
