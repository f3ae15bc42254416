#include "BoardHighlight.h"

#include "BlendRing.h"
#include "BoardImage.h"
#include "PopupForm.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Pen.h"
#include "framework/platform/Platform.h"

#include <cmath>

namespace {

struct KindLook {
    TColor color;
    float idle, bright, lit;
};

KindLook LookOf(THighlightType type)
{
    switch (type) {
    case htOptions: return {0x00FF0000, 0.25f, 1.0f, 0.5f};
    case htCalibration: return {0x000000FF, 0.5f, 1.0f, 0.75f};
    case htSettings:
    default: return {0x0000FFFF, 0.5f, 1.0f, 0.75f};
    }
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentStart(char c) { return IsAsciiLetter(c) || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

void BlendRing(TBitmap& bitmap, int maxX, int maxY, float alpha, TColor color, bool whiteCore)
{
    if (maxX < 0 || maxY < 0)
        return;
    BlendRingRows(bitmap.ScanLine(0), bitmap.Stride(), maxX, maxY, alpha, static_cast<std::uint32_t>(color), whiteCore);
}

} // namespace

TBoardHighlight::TBoardHighlight(TComponent* AOwner)
    : TGraphicControl(AOwner), idleGlyph_(std::make_unique<TBitmap>()), brightGlyph_(std::make_unique<TBitmap>()),
      litGlyph_(std::make_unique<TBitmap>())
{
    SetBounds(Left(), Top(), 65, 65);
    SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
    SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight()
{
    idleGlyph_.reset();
    brightGlyph_.reset();
    litGlyph_.reset();
    // The popup is ours; it goes now, while this highlight is still whole.
    MarkDestroying();
    DestroyComponents();
}

void TBoardHighlight::SetHighlightType(THighlightType Value)
{
    if (Value == highlightType_)
        return;
    highlightType_ = Value;
    KindLook look = LookOf(Value);
    glyphColor_ = look.color;
    idleAlpha_ = look.idle;
    brightAlpha_ = look.bright;
    litAlpha_ = look.lit;
    Invalidate();
}

void TBoardHighlight::SetTitle(const std::string& Value)
{
    if (Value == title_)
        return;
    title_ = Value;
    plainTitle_ = StripAmpersands(Value);
    titleIdent_ = MakeIdent(Value);
}

std::string TBoardHighlight::StripAmpersands(std::string Text)
{
    for (auto pos = Text.find('&'); pos != std::string::npos; pos = Text.find('&'))
        Text.erase(pos, 1);
    return Text;
}

std::string TBoardHighlight::MakeIdent(std::string Text)
{
    if (Text.empty() || TComponent::IsValidIdent(Text))
        return Text;
    while (!Text.empty() && !IsIdentStart(Text[0]))
        Text.erase(0, 1);
    std::string result;
    for (std::size_t i = 0; i < Text.size(); ++i)
        if (i == 0 || IsIdentChar(Text[i]))
            result += Text[i];
    return result;
}

bool TBoardHighlight::OnBoardImage() const { return Parent() && std::string(Parent()->ClassName()) == "TBoardImage"; }

bool TBoardHighlight::IsLinkedWith(const TControl* other) const
{
    if (std::string(other->ClassName()) != "TBoardHighlight")
        return false;
    auto* h = static_cast<const TBoardHighlight*>(other);
    return h->title_ == title_ && h->highlightType_ == highlightType_;
}

std::vector<TBoardHighlight*> TBoardHighlight::LinkedHighlights() const
{
    std::vector<TBoardHighlight*> linked;
    if (!OnBoardImage())
        return linked;
    for (TControl* c : Parent()->ControlsSnapshot())
        if (IsLinkedWith(c))
            linked.push_back(static_cast<TBoardHighlight*>(c));
    return linked;
}

TBitmap* TBoardHighlight::CurrentGlyph() const
{
    if (popupActive_ && hot_)
        return brightGlyph_.get();
    if (popupActive_ || hot_)
        return litGlyph_.get();
    return idleGlyph_.get();
}

void TBoardHighlight::BuildGlyphs()
{
    // At the surface's resolution: on a scaled screen the ring's rules hold in device pixels.
    const TRect device = Canvas()->DeviceRect(Rect(0, 0, Width(), Height()));
    const int w = device.Width(), h = device.Height();
    struct Pass {
        TBitmap* glyph;
        float alpha;
        bool whiteCore;
    } passes[] = {{idleGlyph_.get(), idleAlpha_, false},
                  {brightGlyph_.get(), brightAlpha_, true},
                  {litGlyph_.get(), litAlpha_, false}};
    for (const Pass& p : passes) {
        p.glyph->SetSize(w, h);
        p.glyph->Canvas()->CopyRect(Rect(0, 0, w, h), *Canvas(), Rect(0, 0, Width(), Height()));
        // A control one pixel wide or high has no ring to draw: its picture stays the background.
        if (w > 1 && h > 1)
            BlendRing(*p.glyph, w - 1, h - 1, p.alpha, glyphColor_, p.whiteCore);
    }
}

void TBoardHighlight::FirstPaint()
{
    BuildGlyphs();
    if (OnBoardImage()) {
        boardMenu_ = static_cast<TBoardImage*>(Parent())->Menu();
        BuildMenu();
    } else {
        boardMenu_ = nullptr;
    }
}

void TBoardHighlight::Paint()
{
    if (IsDesigning()) {
        BuildGlyphs();
    } else if (!glyphsReady_) {
        FirstPaint();
        glyphsReady_ = true;
    }
    // The picture is in the surface's pixels: one of them for each of its own.
    TBitmap* glyph = CurrentGlyph();
    const double scale = Canvas()->Scale();
    const int w = static_cast<int>(std::lround(glyph->Width() / scale));
    const int h = static_cast<int>(std::lround(glyph->Height() / scale));
    Canvas()->CopyRect(Rect(0, 0, w, h), *glyph->Canvas(), Rect(0, 0, glyph->Width(), glyph->Height()));
    if (OnBoardImage()) {
        auto* board = static_cast<TBoardImage*>(Parent());
        if (board->ShowsFocusMark() && board->FocusedHighlight() == this)
            PaintFocusMark();
    }
}

// Drawn over the copied picture, never into it: the pictures stay as they were built.
// Black dots on a white line show on light and dark parts of the photograph alike.
void TBoardHighlight::PaintFocusMark()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Rectangle(1, 1, Width() - 1, Height() - 1);
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psDot);
    canvas->Rectangle(1, 1, Width() - 1, Height() - 1);
}

void TBoardHighlight::Dispatch(TMessage& Message)
{
    // Handled here alone: the board image never hears of the pointer over a highlight.
    switch (Message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    default: TGraphicControl::Dispatch(Message); return;
    }
}

void TBoardHighlight::CMMouseEnter(TMessage& Message)
{
    if (hot_)
        return;
    hot_ = true;
    Invalidate();
    if (createPopup_)
        ShowPopup();
    if (Message.WParam == 1)
        return;
    for (TBoardHighlight* h : LinkedHighlights())
        h->Perform(CM_MOUSEENTER, 1, 0);
}

void TBoardHighlight::CMMouseLeave(TMessage& Message)
{
    if (!hot_)
        return;
    if (popupForm_ && !pinned_) {
        TPoint p;
        GetCursorPos(&p);
        if (PtInRect(popupForm_->BoundsRect(), p)) {
            popupForm_->CloseOnLeave = true;
            Pin();
        } else {
            popupForm_->Close();
        }
    }
    if (Message.WParam == 1)
        return;
    for (TBoardHighlight* h : LinkedHighlights())
        h->Perform(CM_MOUSELEAVE, 1, 0);
}

void TBoardHighlight::Click()
{
    TGraphicControl::Click();
    Pin();
}

void TBoardHighlight::Pin()
{
    if (popupForm_) {
        pinned_ = true;
        CheckMenuItem(true);
    }
    for (TBoardHighlight* h : LinkedHighlights())
        h->PinAndFocus();
}

void TBoardHighlight::PinAndFocus()
{
    if (!popupForm_)
        return;
    pinned_ = true;
    CheckMenuItem(true);
    if (popupForm_->Visible())
        popupForm_->BringToFront();
}

void TBoardHighlight::SetPopupActive(bool Value, bool Relay)
{
    popupActive_ = Value;
    BringToFront();
    Invalidate();
    if (!Relay || !OnBoardImage())
        return;
    // Bringing a highlight to the front reorders the children; the walk runs over a
    // snapshot, so it still reaches every linked highlight once.
    for (TBoardHighlight* h : LinkedHighlights())
        if (h != this)
            h->SetPopupActive(Value, false);
}

void TBoardHighlight::ClearHot()
{
    hot_ = false;
    Invalidate();
}
