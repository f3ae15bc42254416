/*
 * Gives a windowed control a canvas of its own, which PaintWindow binds to a surface just while
 * the overridable Paint runs.
 */
#pragma once

#include "framework/controls/WinControl.h"

#include <memory>

class TCanvas;

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    T_CLASS_NAME(TCustomControl)

    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    TCanvas* Canvas() const { return canvas_.get(); }

protected:
    // Makes PaintExtent return the whole rectangle it is asked about.
    bool HasCustomPaint() const override { return true; }
    virtual void Paint();
    void PaintWindow(TCanvas& canvas) override;

private:
    std::unique_ptr<TCanvas> canvas_;
};
