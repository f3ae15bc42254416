#include "framework/graphics/Font.h"

#include "framework/classes/Exception.h"
#include "framework/classes/MathUtil.h"

#include <tuple>

namespace {

template <class T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TFont::SetName(const std::string& value)
{
    if (Store(name_, value))
        Changed();
}

void TFont::SetHeight(int value)
{
    if (Store(height_, value))
        Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, pixelsPerInch_, 72)); }

void TFont::SetPixelsPerInch(int value)
{
    if (value <= 0)
        throw EInvalidOperation("Font pixels per inch must be positive");
    pixelsPerInch_ = value;
}

void TFont::SetColor(TColor value)
{
    if (Store(color_, value))
        Changed();
}

void TFont::SetStyle(TFontStyles value)
{
    if (Store(style_, value))
        Changed();
}

void TFont::SetCharset(TFontCharset value)
{
    if (Store(charset_, value))
        Changed();
}

void TFont::SetPitch(TFontPitch value)
{
    if (Store(pitch_, value))
        Changed();
}

void TFont::Assign(const TPersistent* Source)
{
    auto* source = dynamic_cast<const TFont*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    int height = source->height_;
    if (source->pixelsPerInch_ != pixelsPerInch_)
        height = -MulDiv(source->Size(), pixelsPerInch_, 72);
    auto before = std::tie(name_, height_, color_, style_, charset_, pitch_);
    auto after =
        std::make_tuple(source->name_, height, source->color_, source->style_, source->charset_, source->pitch_);
    if (before == after)
        return;
    before = after;
    Changed();
}

void TFont::Changed()
{
    if (onChange_)
        onChange_(this);
}
