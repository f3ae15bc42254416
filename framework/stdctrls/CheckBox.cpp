#include "framework/stdctrls/CheckBox.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle({csSetCaption, csDoubleClicks, csClickEvents});
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetColor(clBtnFace);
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
