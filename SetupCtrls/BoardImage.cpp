#include "BoardImage.h"

#include "BoardHighlight.h"

#include "framework/backend/Backend.h"
#include "framework/classes/ScopeExit.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Pen.h"
#include "framework/graphics/Picture.h"

#include <cmath>

TBoardImage::TBoardImage(TComponent* AOwner) : TCustomPanel(AOwner), picture_(std::make_unique<TPicture>())
{
    SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
    picture_->SetOnChange(TNotifyEvent(this, &TBoardImage::HandlePictureChange));
    SetHeight(105);
    SetWidth(105);
    SetAutoSize(true);
}

TBoardImage::~TBoardImage() { picture_.reset(); }

void TBoardImage::SetPicture(const TPicture* value) { picture_->Assign(value); }

void TBoardImage::SetStretch(bool value)
{
    if (stretch_ == value)
        return;
    stretch_ = value;
    HandlePictureChange(this);
}

void TBoardImage::SetCenter(bool value)
{
    if (center_ == value)
        return;
    center_ = value;
    HandlePictureChange(this);
}

void TBoardImage::SetTransparent(bool value)
{
    if (transparent_ == value)
        return;
    transparent_ = value;
    HandlePictureChange(this);
}

void TBoardImage::SetScale(bool value)
{
    if (scale_ == value)
        return;
    scale_ = value;
    HandlePictureChange(this);
}

void TBoardImage::HandlePictureChange(TObject*)
{
    int pw = 0, ph = 0;
    try {
        pw = picture_->Width();
        ph = picture_->Height();
        if (pw > 0 && ph > 0)
            aspectRatio_ = static_cast<double>(ph) / static_cast<double>(pw);
    } catch (const std::exception&) {
        // A picture that cannot tell its size keeps the neutral ratio; nothing is reported.
        aspectRatio_ = 1.0;
        pw = ph = 0;
    }
    if (AutoSize() && pw > 0 && ph > 0)
        SetBounds(Left(), Top(), pw, ph);
    TControlStyle style = ControlStyle();
    if (TGraphic* graphic = picture_->Graphic()) {
        std::string kind = graphic->ClassName();
        if (kind != "TMetafile" && kind != "TIcon")
            graphic->SetTransparent(transparent_);
        if (!graphic->Transparent() && (stretch_ || (graphic->Width() >= Width() && graphic->Height() >= Height())))
            style.Include(csOpaque);
        else
            style.Exclude(csOpaque);
        SetControlStyle(style);
        if (NotifyPaletteChange() && inPaint_)
            Update();
    } else {
        style.Exclude(csOpaque);
        SetControlStyle(style);
    }
    if (!inPaint_)
        Invalidate();
}

TRect TBoardImage::PictureRect() const
{
    int pw = picture_->Width(), ph = picture_->Height();
    if (stretch_)
        return ClientRect();
    if (center_)
        return Bounds((Width() - pw) / 2, (Height() - ph) / 2, pw, ph);
    return Rect(0, 0, pw, ph);
}

HPALETTE TBoardImage::GetPalette() const
{
    TGraphic* graphic = picture_->Graphic();
    return graphic ? graphic->Palette() : nullptr;
}

bool TBoardImage::NotifyPaletteChange()
{
    TGraphic* graphic = picture_->Graphic();
    if (!Visible() || IsLoading() || !graphic || !graphic->PaletteModified())
        return false;
    if (!graphic->Palette()) {
        graphic->SetPaletteModified(false);
        return false;
    }
    TCustomForm* form = GetParentForm(this);
    if (!form || Screen->ActiveForm() != form || !form->HandleAllocated())
        return false;
    if (inPaint_) {
        form->Perform(WM_QUERYNEWPALETTE, 0, 0);
    } else {
        Backend().Post([form] { form->Perform(WM_QUERYNEWPALETTE, 0, 0); });
    }
    graphic->SetPaletteModified(false);
    return true;
}

bool TBoardImage::CanAutoSize(int& NewWidth, int& NewHeight)
{
    int pw = picture_->Width(), ph = picture_->Height();
    if (IsDesigning() && !(pw > 0 && ph > 0))
        return true;
    TAlign a = Align();
    if (a == alNone || a == alLeft || a == alRight)
        NewWidth = pw;
    if (a == alNone || a == alTop || a == alBottom)
        NewHeight = ph;
    return true;
}

void TBoardImage::Paint()
{
    if (!designPosKnown_) {
        designLeft_ = Left();
        designTop_ = Top();
        designPosKnown_ = true;
    }
    if (centerOnForm_ && !IsDesigning() && Parent()) {
        SetLeft((Parent()->Width() - Width()) / 2);
        SetTop((Parent()->Height() - Height()) / 2);
    }
    TCanvas& canvas = *Canvas();
    if (IsDesigning()) {
        if (scale_)
            SetHeight(static_cast<int>(std::nearbyint(Width() * aspectRatio_)));
        canvas.Pen()->SetStyle(psDash);
        canvas.Brush()->SetStyle(bsClear);
        canvas.Rectangle(0, 0, Width(), Height());
    }
    TScopeExit painted([this, saved = inPaint_] { inPaint_ = saved; });
    inPaint_ = true;
    if (TGraphic* graphic = picture_->Graphic())
        canvas.StretchDraw(PictureRect(), graphic);
}

void TBoardImage::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_BOARDSTART) {
        WMBoardStart(Message);
        return;
    }
    TCustomPanel::Dispatch(Message);
}

void TBoardImage::WMBoardStart(TMessage& Message)
{
    if (!first_)
        return;
    first_->CMMouseEnter(Message);
    first_->Click();
    first_->CMMouseLeave(Message);
}
