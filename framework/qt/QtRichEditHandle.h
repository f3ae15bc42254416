#pragma once

#include "framework/qt/QtHandle.h"

class TRichEdit;

// A rich-text box: the model's paragraphs of runs, built into the widget's text
// document run by run; what the user edits is read back the same way.
class QtRichEditHandle : public QtHandle {
public:
    explicit QtRichEditHandle(TRichEdit* edit);

protected:
    void SyncKind(TSyncItems what) override;

private:
    void ShowDocument();
};
