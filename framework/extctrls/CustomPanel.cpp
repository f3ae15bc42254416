/*
 * Draws a filled box with an optional one-pixel border and up to two bevels, and insets the area
 * for aligned children to match. The setters ignore an unchanged value; otherwise they call
 * Realign, because AdjustClientRect now gives another area, and Invalidate to redraw the frame.
 * Paint works from the outside in, each step shrinking the rectangle that the next one uses.
 */
#include "framework/extctrls/CustomPanel.h"

#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Pen.h"

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // csOpaque keeps PaintHandler from erasing the background, so Paint has to fill the client
    // area itself.
    SetControlStyle(
        {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks, csReplicatable});
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TBevelCut v)
{
    if (bevelInner_ == v)
        return;
    bevelInner_ = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v)
{
    if (bevelOuter_ == v)
        return;
    bevelOuter_ = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int v)
{
    if (bevelWidth_ == v)
        return;
    bevelWidth_ = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int v)
{
    if (borderWidth_ == v)
        return;
    borderWidth_ = v;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v)
{
    if (borderStyle_ == v)
        return;
    borderStyle_ = v;
    Realign();
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect) const
{
    // A single border, a BorderWidth of 3 and one bevel 2 wide give 3 + 2 + 1 = 6 on each side, so
    // a panel 185 wide leaves 173. A bvSpace bevel takes room here though Paint draws nothing for
    // it.
    int inset = borderWidth_;
    if (bevelOuter_ != bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != bvNone)
        inset += bevelWidth_;
    if (borderStyle_ == bsSingle)
        inset += 1;
    Rect = {Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset};
}

static void Frame3D(TCanvas& canvas, TRect& r, TColor topLeft, TColor bottomRight, int width)
{
    // Each pass draws a ring one pixel wide and shrinks r by one, so the caller gets back the area
    // inside the frame. An r that runs empty ends the loop early.
    for (int i = 0; i < width && !r.IsEmpty(); ++i) {
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetColor(topLeft);
        canvas.MoveTo(r.Left, r.Bottom - 1);
        canvas.LineTo(r.Left, r.Top);
        canvas.LineTo(r.Right - 1, r.Top);
        canvas.Pen()->SetColor(bottomRight);
        canvas.LineTo(r.Right - 1, r.Bottom - 1);
        canvas.LineTo(r.Left - 1, r.Bottom - 1);
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
}

void TCustomPanel::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(r);
    if (borderStyle_ == bsSingle)
        Frame3D(canvas, r, clWindowFrame, clWindowFrame, 1);
    // Raised and lowered differ only in which of the two colours goes to the top left.
    if (bevelOuter_ != bvNone && bevelOuter_ != bvSpace)
        Frame3D(canvas, r, bevelOuter_ == bvLowered ? clBtnShadow : clBtnHighlight,
                bevelOuter_ == bvLowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
    // The border width lies between the outer and the inner bevel and shows the fill colour.
    r = {r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_};
    if (bevelInner_ != bvNone && bevelInner_ != bvSpace)
        Frame3D(canvas, r, bevelInner_ == bvLowered ? clBtnShadow : clBtnHighlight,
                bevelInner_ == bvLowered ? clBtnHighlight : clBtnShadow, bevelWidth_);
}
