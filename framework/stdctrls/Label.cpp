#include "framework/stdctrls/Label.h"

#include "framework/classes/ScopeExit.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/TextFormat.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
    SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment value)
{
    if (alignment_ == value)
        return;
    alignment_ = value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value)
{
    if (layout_ == value)
        return;
    layout_ = value;
    Invalidate();
}

void TLabel::SetTransparent(bool value)
{
    if (transparent_ == value)
        return;
    transparent_ = value;
    TControlStyle style = ControlStyle();
    if (value)
        style.Exclude(csOpaque);
    else
        style.Include(csOpaque);
    SetControlStyle(style);
    Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
    if (wordWrap_ == value)
        return;
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value)
{
    if (showAccelChar_ == value)
        return;
    showAccelChar_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAutoSize(bool value)
{
    if (AutoSize() == value)
        return;
    TGraphicControl::SetAutoSize(value);
    AdjustBounds();
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::TextChanged()
{
    TGraphicControl::TextChanged();
    AdjustBounds();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::Resize()
{
    TGraphicControl::Resize();
    // A wrapping label's height follows its width.
    if (wordWrap_)
        AdjustBounds();
}

unsigned TLabel::TextFormat() const
{
    unsigned format = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u);
    format |= alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (!showAccelChar_)
        format |= DT_NOPREFIX;
    return format;
}

void TLabel::AdjustBounds()
{
    if (!AutoSize() || IsLoading() || adjusting_)
        return;
    adjusting_ = true;
    TScopeExit done([this] { adjusting_ = false; });
    TCanvas measure;
    measure.Font()->Assign(Font());
    // An empty label keeps the height of one line.
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
    measure.DrawText(text, r, TextFormat() | DT_CALCRECT);
    int left = Left();
    const bool widthIsGiven = wordWrap_ || Align() == alTop || Align() == alBottom || Align() == alClient;
    const int width = widthIsGiven ? Width() : r.Width();
    // A right-aligned label grows to the left.
    if (!widthIsGiven && alignment_ == taRightJustify)
        left += Width() - width;
    SetBounds(left, Top(), width, r.Height());
}

void TLabel::Paint()
{
    TCanvas& canvas = *Canvas();
    const TRect client = ClientRect();
    if (!transparent_) {
        canvas.Brush()->SetColor(Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.FillRect(client);
    }
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->Assign(Font());
    TRect r = client;
    if (layout_ != tlTop) {
        TRect needed = r;
        canvas.DrawText(Caption(), needed, TextFormat() | DT_CALCRECT);
        const int offset = r.Height() - needed.Height();
        r.Top += layout_ == tlBottom ? offset : offset / 2;
    }
    canvas.DrawText(Caption(), r, TextFormat());
}
