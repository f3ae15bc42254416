#pragma once

#include "framework/controls/WinControl.h"
#include "framework/stdctrls/ScrollStyle.h"

// What the plain and the formatted multi-line text boxes share: their style.
class TCustomMemo : public TWinControl {
public:
    T_CLASS_NAME(TCustomMemo)

    explicit TCustomMemo(TComponent* AOwner);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);

private:
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
};
