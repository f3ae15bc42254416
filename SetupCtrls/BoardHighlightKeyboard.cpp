// The ways to a highlight without a pointer: the keyboard through its board image, and
// screen readers.
#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"

const char* TBoardHighlight::KindName(THighlightType type)
{
    switch (type) {
    case htSettings: return "setup";
    case htCalibration: return "calibration";
    default: return "information";
    }
}

void TBoardHighlight::OpenPinned() { MenuItemClick(this); }

bool TBoardHighlight::ClosePopup()
{
    std::vector<TBoardHighlight*> linked = LinkedHighlights();
    if (linked.empty())
        linked.push_back(this);
    for (TBoardHighlight* h : linked) {
        if (h->popupForm_ && h->popupForm_->Visible()) {
            h->popupForm_->Close();
            return true;
        }
    }
    return false;
}

std::string TBoardHighlight::AccessibleName() const
{
    return plainTitle_.empty() ? KindName(highlightType_) : plainTitle_ + ", " + KindName(highlightType_);
}

TAccessibleState TBoardHighlight::AccessibleState() const
{
    TAccessibleState state;
    if (OnBoardImage()) {
        state.Include(asFocusable);
        if (static_cast<const TBoardImage*>(Parent())->FocusedHighlight() == this)
            state.Include(asFocused);
    }
    if (pinned_ && popupForm_ && popupForm_->Visible())
        state.Include(asPressed);
    return state;
}

bool TBoardHighlight::AccessiblePress()
{
    if (!Enabled())
        return false;
    OpenPinned();
    return true;
}
