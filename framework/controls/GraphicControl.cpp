#include "framework/controls/GraphicControl.h"

#include "framework/graphics/Canvas.h"

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintOn(const TSurface& surface, TPoint origin, const TRect& clip)
{
    struct Unbind {
        TCanvas* c;
        ~Unbind() { c->Unbind(); }
    } unbind{canvas_.get()};
    canvas_->Bind(surface, origin, clip);
    Paint();
}
