#pragma once

#include "framework/controls/WinControl.h"

// A check box. OnClick fires on every change of Checked, also when code sets it.
class TCheckBox : public TWinControl {
public:
    T_CLASS_NAME(TCheckBox)

    explicit TCheckBox(TComponent* AOwner);
    TWidgetKind WidgetKind() const override { return wkCheckBox; }
    TAccessibleRole AccessibleRole() const override { return arCheckBox; }
    TAccessibleState AccessibleState() const override;
    TAccessibleAction AccessibleAction() const override { return aaToggle; }
    // Toggles the box as a click does (its OnClick fires); refused while it is disabled.
    bool AccessiblePress() override;

    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    // The user toggled the box on screen.
    void Toggle() { SetChecked(!checked_); }
    // A click on the box toggles it; the change raises OnClick.
    void Click() override;

private:
    bool checked_ = false;
};
