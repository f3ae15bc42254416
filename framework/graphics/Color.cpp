#include "framework/graphics/Color.h"

#include <array>

namespace {

// Fixed rather than asked from the window system so that painting is the same on every
// machine and in tests; the values are those of a current default desktop theme.
constexpr std::array<TColor, 25> systemColors = {
    RGB(200, 200, 200), // clScrollBar
    RGB(0, 0, 0),       // clBackground
    RGB(153, 180, 209), // clActiveCaption
    RGB(191, 205, 219), // clInactiveCaption
    RGB(240, 240, 240), // clMenu
    RGB(255, 255, 255), // clWindow
    RGB(100, 100, 100), // clWindowFrame
    RGB(0, 0, 0),       // clMenuText
    RGB(0, 0, 0),       // clWindowText
    RGB(0, 0, 0),       // clCaptionText
    RGB(180, 180, 180), // clActiveBorder
    RGB(244, 247, 252), // clInactiveBorder
    RGB(171, 171, 171), // clAppWorkSpace
    RGB(0, 120, 215),   // clHighlight
    RGB(255, 255, 255), // clHighlightText
    RGB(240, 240, 240), // clBtnFace
    RGB(160, 160, 160), // clBtnShadow
    RGB(109, 109, 109), // clGrayText
    RGB(0, 0, 0),       // clBtnText
    RGB(0, 0, 0),       // clInactiveCaptionText
    RGB(255, 255, 255), // clBtnHighlight
    RGB(105, 105, 105), // cl3DDkShadow
    RGB(227, 227, 227), // cl3DLight
    RGB(0, 0, 0),       // clInfoText
    RGB(255, 255, 225), // clInfoBk
};

} // namespace

std::uint32_t ColorToRGB(TColor color)
{
    if (color >= 0)
        return static_cast<std::uint32_t>(color);
    std::uint32_t index = static_cast<std::uint32_t>(color) & 0xFF;
    return index < systemColors.size() ? static_cast<std::uint32_t>(systemColors[index]) : 0;
}
