#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"
#include "framework/graphics/ColorNames.h"

#include <utility>

// psDash is 18 pixels on and 6 off, psDot 3 on and 3 off. As with the platform's pens,
// a pen wider than 1 pixel draws every style but psClear solid.
enum TPenStyle { psSolid, psDash, psDot, psClear };

class TPen final : public TPersistent {
public:
    T_CLASS_NAME(TPen)

    TColor Color() const { return color_; }
    void SetColor(TColor value)
    {
        if (color_ == value)
            return;
        color_ = value;
        Changed();
    }

    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle value)
    {
        if (style_ == value)
            return;
        style_ = value;
        Changed();
    }

    // Width 0 draws like 1, as the platform's cosmetic pen; negative values are ignored.
    int Width() const { return width_; }
    void SetWidth(int value)
    {
        if (value < 0 || width_ == value)
            return;
        width_ = value;
        Changed();
    }

    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    void Assign(const TPersistent* Source) override
    {
        auto* source = dynamic_cast<const TPen*>(Source);
        if (!source) {
            TPersistent::Assign(Source);
            return;
        }
        if (color_ == source->color_ && style_ == source->style_ && width_ == source->width_)
            return;
        color_ = source->color_;
        style_ = source->style_;
        width_ = source->width_;
        Changed();
    }

private:
    void Changed()
    {
        if (onChange_)
            onChange_(this);
    }

    TColor color_ = clBlack;
    TPenStyle style_ = psSolid;
    int width_ = 1;
    TNotifyEvent onChange_;
};
