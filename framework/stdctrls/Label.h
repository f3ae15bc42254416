#pragma once

#include "framework/controls/GraphicControl.h"

#include <array>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TAlignment)
{
    return std::to_array<const char*>({"taLeftJustify", "taRightJustify", "taCenter"});
}
static_assert(EnumNames(TAlignment{}).size() == taCenter + 1);

enum TTextLayout { tlTop, tlCenter, tlBottom };
constexpr auto EnumNames(TTextLayout) { return std::to_array<const char*>({"tlTop", "tlCenter", "tlBottom"}); }
static_assert(EnumNames(TTextLayout{}).size() == tlBottom + 1);

// A line (or, with WordWrap, lines) of text painted by its parent. With AutoSize, the
// default, it takes the size its text needs: the width too, unless its alignment gives
// it the parent's width or WordWrap keeps it. "&x" marks an access key and "&&" is an
// ampersand while ShowAccelChar is on.
class TLabel : public TGraphicControl {
public:
    T_CLASS_NAME(TLabel)

    explicit TLabel(TComponent* AOwner);

    TAccessibleRole AccessibleRole() const override { return arStaticText; }

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);

    void SetAutoSize(bool value) override;
    void Loaded() override;

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void Resize() override;

private:
    unsigned TextFormat() const;
    // Sizes the label to its text when AutoSize is on.
    void AdjustBounds();

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool transparent_ = false;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    bool adjusting_ = false;
};
