#include "framework/stdctrls/RichEdit.h"

#include "framework/graphics/Font.h"
#include "framework/stdctrls/RichEditStrings.h"

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomMemo(AOwner), lines_(std::make_unique<TRichEditStrings>(this))
{
    lines_->OnChange = TNotifyEvent(this, &TRichEdit::LinesChanged);
}

TRichEdit::~TRichEdit() = default;

TStrings* TRichEdit::Lines() const { return lines_.get(); }

std::string TRichEdit::AccessibleName() const
{
    std::string text = lines_->Text();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void TRichEdit::SetLines(const TStrings* value) { lines_->Assign(value); }

void TRichEdit::UserEdited(TRichDocument document)
{
    fromUser_ = true;
    document_ = std::move(document);
    lines_->Changed();
    fromUser_ = false;
}

TRichRun TRichEdit::PlainFormat() const
{
    TRichRun run;
    run.FontName = Font()->Name();
    run.Size = Font()->Size() * 2;
    run.Bold = Font()->Style().Contains(fsBold);
    run.Italic = Font()->Style().Contains(fsItalic);
    run.Underline = Font()->Style().Contains(fsUnderline);
    run.Color = Font()->Color();
    return run;
}

void TRichEdit::LinesChanged(TObject*)
{
    if (!fromUser_)
        SyncHandle({syItems});
}
