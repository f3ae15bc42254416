#pragma once

#include "framework/controls/CustomControl.h"

// A frame with a caption around other controls. Aligned children use the room inside
// the frame: 2 pixels in from the left, right and bottom, and the caption's text
// height plus 2 from the top.
class TGroupBox : public TCustomControl {
public:
    T_CLASS_NAME(TGroupBox)

    explicit TGroupBox(TComponent* AOwner);
    TWidgetKind WidgetKind() const override { return wkGroupBox; }
    TAccessibleRole AccessibleRole() const override { return arGrouping; }

    // Height of a line of the caption font, as the classic metric gives it.
    int CaptionTextHeight() const;

protected:
    void AdjustClientRect(TRect& Rect) const override;
};
