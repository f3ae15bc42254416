#pragma once

#include "framework/controls/WinControl.h"
#include "framework/stdctrls/ScrollStyle.h"

#include <memory>

class TStrings;
class TStringList;

// A multi-line text box.
class TMemo : public TWinControl {
public:
    T_CLASS_NAME(TMemo)

    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    TWidgetKind WidgetKind() const override { return wkMemo; }
    TAccessibleRole AccessibleRole() const override { return arText; }
    // A text box reads as what it holds.
    std::string AccessibleName() const override;

    TStrings* Lines() const;
    void SetLines(const TStrings* value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);

    // The user edited the text on screen.
    void UserEdited(const std::string& text);

private:
    void LinesChanged(TObject* Sender);

    std::unique_ptr<TStringList> lines_;
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool fromUser_ = false;
};
