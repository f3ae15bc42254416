#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"
#include "framework/classes/Set.h"
#include "framework/graphics/ColorNames.h"

#include <array>
#include <cstdint>
#include <string>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TFontStyle)
{
    return std::to_array<const char*>({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
}
static_assert(EnumNames(TFontStyle{}).size() == fsStrikeOut + 1);
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// The classic character set values (ANSI_CHARSET, ...) are in FontCharset.h.
using TFontCharset = std::uint8_t;

// A font description. Height < 0 is the character height in pixels (the classic
// convention); Size is derived from Height through PixelsPerInch and never stored.
// OnChange fires once for every change that alters a stored value, never for a no-op.
class TFont final : public TPersistent {
public:
    T_CLASS_NAME(TFont)

    const std::string& Name() const { return name_; }
    void SetName(const std::string& value);

    int Height() const { return height_; }
    void SetHeight(int value);

    // -Height * 72 / PixelsPerInch with the platform's MulDiv rounding.
    int Size() const;
    void SetSize(int points);

    // Not a font attribute of its own: changing it changes Size but not Height, and
    // raises no OnChange.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value);

    TColor Color() const { return color_; }
    void SetColor(TColor value);

    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);

    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset value);

    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch value);

    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    // From another TFont: all attributes in one change. When the two differ in
    // PixelsPerInch the point size is kept, as the classic font does.
    void Assign(const TPersistent* Source) override;

private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    int pixelsPerInch_ = 96;
    TColor color_ = clWindowText;
    TFontStyles style_;
    TFontCharset charset_ = 1; // DEFAULT_CHARSET
    TFontPitch pitch_ = fpDefault;
    TNotifyEvent onChange_;
};
