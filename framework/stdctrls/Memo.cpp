#include "framework/stdctrls/Memo.h"

#include "framework/classes/StringList.h"

TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner), lines_(std::make_unique<TStringList>())
{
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
