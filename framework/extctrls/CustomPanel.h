/*
 * Holds the bevel and border settings of a panel that paints itself. Setters that live outside the
 * class body take the changes, while FullRepaint is a plain stored flag. A new panel has a raised
 * outer bevel of width 1, no inner bevel and no border.
 */
#pragma once

#include "framework/controls/BorderStyle.h"
#include "framework/controls/CustomControl.h"

#include <array>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TBevelCut)
{
    return std::to_array<const char*>({"bvNone", "bvLowered", "bvRaised", "bvSpace"});
}
// bvSpace has value 3, so the table must hold 4 names. A value inserted before it without a name
// stops the build; one added after it must replace bvSpace here.
static_assert(EnumNames(TBevelCut{}).size() == bvSpace + 1);

// A windowed container with bevels.
class TCustomPanel : public TCustomControl {
public:
    T_CLASS_NAME(TCustomPanel)

    explicit TCustomPanel(TComponent* AOwner);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool v) { fullRepaint_ = v; }

protected:
    // Background in Color and the bevels. Panels here show no caption text.
    void Paint() override;
    void AdjustClientRect(TRect& Rect) const override;

private:
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    bool fullRepaint_ = true;
};
