#pragma once

#include "framework/controls/Control.h"

#include <memory>

class TCanvas;
struct TSurface;

// A light-weight control: no window of its own; its parent paints it, after itself
// and the children before it, onto the parent's surface. So its canvas starts out
// holding what has been painted beneath it.
class TGraphicControl : public TControl {
public:
    T_CLASS_NAME(TGraphicControl)

    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    TCanvas* Canvas() const { return canvas_.get(); }

    // Called by the parent: paint with the canvas placed at origin on surface, clipped.
    void PaintOn(const TSurface& surface, TPoint origin, const TRect& clip);

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> canvas_;
};
