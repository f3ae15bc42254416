#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"
#include "framework/graphics/ColorNames.h"

#include <utility>

enum TBrushStyle { bsSolid, bsClear };

// How a canvas fills areas. bsClear fills nothing; it also leaves the gaps of a dashed
// pen transparent, where bsSolid paints them in the brush colour (the classic opaque
// background mode).
class TBrush final : public TPersistent {
public:
    T_CLASS_NAME(TBrush)

    TColor Color() const { return color_; }
    void SetColor(TColor value)
    {
        if (color_ == value)
            return;
        color_ = value;
        Changed();
    }

    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle value)
    {
        if (style_ == value)
            return;
        style_ = value;
        Changed();
    }

    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    void Assign(const TPersistent* Source) override
    {
        auto* source = dynamic_cast<const TBrush*>(Source);
        if (!source) {
            TPersistent::Assign(Source);
            return;
        }
        if (color_ == source->color_ && style_ == source->style_)
            return;
        color_ = source->color_;
        style_ = source->style_;
        Changed();
    }

private:
    void Changed()
    {
        if (onChange_)
            onChange_(this);
    }

    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    TNotifyEvent onChange_;
};
