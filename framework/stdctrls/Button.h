#pragma once

#include "framework/controls/WinControl.h"

// A push button.
class TButton : public TWinControl {
public:
    T_CLASS_NAME(TButton)

    explicit TButton(TComponent* AOwner);
    TWidgetKind WidgetKind() const override { return wkButton; }
    TAccessibleRole AccessibleRole() const override { return arPushButton; }
    TAccessibleAction AccessibleAction() const override { return aaPress; }
    bool AccessiblePress() override;

    // Enter presses the default button, Esc the cancel button of the form.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);

protected:
    // Enter presses the focused button, or the default one when no button has the focus;
    // Esc presses the cancel button.
    void Dispatch(TMessage& Message) override;

private:
    bool default_ = false;
    bool cancel_ = false;
};
