/*
 * Paints a light-weight control by binding its own canvas to the given surface around one Paint
 * call.
 */
#include "framework/controls/GraphicControl.h"

#include "framework/classes/ScopeExit.h"
#include "framework/graphics/Canvas.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintOn(const TSurface& surface, TPoint origin, const TRect& clip)
{
    // Set up before Bind, so the canvas lets go of the surface even if Paint throws.
    TScopeExit unbind([this] { canvas_->Unbind(); });
    canvas_->Bind(surface, origin, clip);
    Paint();
}
