#pragma once

#include <array>

// Window borders. Controls use only bsNone and bsSingle.
enum TFormBorderStyle : int { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TFormBorderStyle)
{
    return std::to_array<const char*>(
        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
}
static_assert(EnumNames(TFormBorderStyle{}).size() == bsSizeToolWin + 1);
using TBorderStyle = TFormBorderStyle;
