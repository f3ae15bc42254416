/*
 * Holds a popup's content settings and stays invisible until it is shown elsewhere.
 */
#include "RadioPanel.h"

#include "framework/classes/StringList.h"

TRadioPanel::TRadioPanel(TComponent* AOwner) : TCustomPanel(AOwner), lines_(std::make_unique<TStringList>())
{
    // Without csSetCaption the control's name does not turn into a visible caption.
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    SetBevelOuter(bvNone);
    SetHeight(100);
    SetWidth(194);
    SetVisible(false);
}

TRadioPanel::~TRadioPanel() { lines_.reset(); }

TStrings* TRadioPanel::Lines() const { return lines_.get(); }

void TRadioPanel::SetLines(const TStrings* value) { lines_->Assign(value); }

void TRadioPanel::SetFinalAnchors(TAnchors value)
{
    // Inside a popup the anchors apply at once; before, they wait for the move.
    if (inPopup_)
        SetAnchors(value);
    finalAnchors_ = value;
}

void TRadioPanel::Paint()
{
    // The flag lets the first design-time paint hide the panel just once, so it can be made
    // visible again afterwards.
    if (IsDesigning() && !designHidden_) {
        SetVisible(false);
        designHidden_ = true;
    }
    TCustomPanel::Paint();
}
