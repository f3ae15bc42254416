#include "framework/stdctrls/RichEdit.h"

#include "framework/graphics/Font.h"
#include "framework/stdctrls/RichEditStrings.h"

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TRichEditStrings>(this))
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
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

void TRichEdit::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    SyncHandle({syStyle});
}

void TRichEdit::SetScrollBars(TScrollStyle value)
{
    if (scrollBars_ == value)
        return;
    scrollBars_ = value;
    SyncHandle({syStyle});
}

void TRichEdit::SetWordWrap(bool value)
{
    if (wordWrap_ == value)
        return;
    wordWrap_ = value;
    SyncHandle({syStyle});
}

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
    run.Color = Font()->Color();
    return run;
}

void TRichEdit::LinesChanged(TObject*)
{
    if (!fromUser_)
        SyncHandle({syItems});
}
