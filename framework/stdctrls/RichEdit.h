#pragma once

#include "framework/stdctrls/CustomMemo.h"
#include "framework/stdctrls/RichDocument.h"

#include <memory>

class TStrings;
class TRichEditStrings;

// A text box that shows formatted text. Lines holds one string per paragraph; loading
// Lines from a stream reads RTF unless PlainText is set.
class TRichEdit : public TCustomMemo {
public:
    T_CLASS_NAME(TRichEdit)

    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;
    TWidgetKind WidgetKind() const override { return wkRichEdit; }
    TAccessibleRole AccessibleRole() const override { return arText; }
    // A text box reads as what it holds.
    std::string AccessibleName() const override;

    TStrings* Lines() const;
    void SetLines(const TStrings* value);
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool value) { plainText_ = value; }

    // The formatted text, for the screen backend.
    const TRichDocument& Document() const { return document_; }
    // The user edited the text on screen; document is what it shows now.
    void UserEdited(TRichDocument document);

private:
    friend class TRichEditStrings;
    // The format of text that arrives without one: the control's font.
    TRichRun PlainFormat() const;
    void LinesChanged(TObject* Sender);

    TRichDocument document_;
    std::unique_ptr<TRichEditStrings> lines_;
    bool plainText_ = false;
    bool fromUser_ = false;
};
