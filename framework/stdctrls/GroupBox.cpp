#include "framework/stdctrls/GroupBox.h"

#include "framework/graphics/Font.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csReplicatable, csDoubleClicks});
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
}

int TGroupBox::CaptionTextHeight() const
{
    // The classic line height of the small sans fonts: 13 pixels for an 11-pixel font.
    int h = Font()->Height();
    if (h < 0)
        return (-h * 13 + 5) / 11;
    return h;
}

void TGroupBox::AdjustClientRect(TRect& Rect) const
{
    Rect = {Rect.Left + 2, Rect.Top + CaptionTextHeight() + 2, Rect.Right - 2, Rect.Bottom - 2};
}
