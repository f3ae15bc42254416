#include "framework/stdctrls/Button.h"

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
