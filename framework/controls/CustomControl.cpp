/*
 * Lends the control's own canvas the surface and origin of the canvas passed in, for the length of
 * one Paint call.
 */
#include "framework/controls/CustomControl.h"

#include "framework/classes/ScopeExit.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(TCanvas& canvas)
{
    TScopeExit unbind([this] { canvas_->Unbind(); });
    TRect clip = canvas.ClipRect();
    TPoint o = canvas.Origin();
    // Bind takes the clip in surface coordinates, so the origin is added: Left 5 with an origin X
    // of 100 becomes 105.
    canvas_->Bind(canvas.Surface(), o, {clip.Left + o.X, clip.Top + o.Y, clip.Right + o.X, clip.Bottom + o.Y});
    Paint();
}
