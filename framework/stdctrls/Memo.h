#pragma once

#include "framework/stdctrls/CustomMemo.h"

#include <memory>

class TStrings;
class TStringList;

// A multi-line text box.
class TMemo : public TCustomMemo {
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

    // The user edited the text on screen.
    void UserEdited(const std::string& text);

private:
    void LinesChanged(TObject* Sender);

    std::unique_ptr<TStringList> lines_;
    bool fromUser_ = false;
};
