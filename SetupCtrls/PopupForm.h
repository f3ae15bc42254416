#pragma once

#include "framework/forms/Form.h"

class TBoardHighlight;
class TStatusBar;

// The small stay-on-top window in which a highlight explains its feature. Built at run
// time by its highlight, which owns it; closing only hides it.
class TPopupForm : public TForm {
public:
    T_CLASS_NAME(TPopupForm)

    explicit TPopupForm(TComponent* AOwner);

    TStatusBar* PopupStatus = nullptr;
    TBoardHighlight* Highlight = nullptr;
    bool CloseOnLeave = false;

protected:
    void Dispatch(TMessage& Message) override;

private:
    void WMActivate(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
};
