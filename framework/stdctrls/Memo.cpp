#include "framework/stdctrls/Memo.h"

#include "framework/classes/StringList.h"

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    lines_->OnChange = TNotifyEvent(this, &TMemo::LinesChanged);
}

TMemo::~TMemo() = default;

TStrings* TMemo::Lines() const { return lines_.get(); }

std::string TMemo::AccessibleName() const
{
    std::string text = lines_->Text();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void TMemo::SetLines(const TStrings* value) { lines_->Assign(value); }

void TMemo::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    SyncHandle({syStyle});
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    if (scrollBars_ == value)
        return;
    scrollBars_ = value;
    SyncHandle({syStyle});
}

void TMemo::SetWordWrap(bool value)
{
    if (wordWrap_ == value)
        return;
    wordWrap_ = value;
    SyncHandle({syStyle});
}

void TMemo::UserEdited(const std::string& text)
{
    fromUser_ = true;
    lines_->SetText(text);
    fromUser_ = false;
}

void TMemo::LinesChanged(TObject*)
{
    if (!fromUser_)
        SyncHandle({syItems});
}
