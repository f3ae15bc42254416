/*
 * Gives controls their geometry, inherited looks and mouse handling, leaving alignment and
 * repainting to the parent. A new size passes CheckNewSize, is stored by SetBoundsDirect, and then
 * renews the anchor rules that ParentResized later works from. Messages enter at Perform, go
 * through the WindowProc event to Dispatch, and end in the On... events. Most setters return early
 * on an unchanged value, which keeps notifications from repeating. The flags in controlState_ tell
 * nested calls what is in progress, such as a resize by anchors or a pending click.
 */
#include "framework/controls/Control.h"

#include "framework/classes/Exception.h"
#include "framework/classes/MathUtil.h"
#include "framework/classes/ScopeExit.h"
#include "framework/controls/Messages.h"
#include "framework/controls/Mouse.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/controls/WinControl.h"
#include "framework/graphics/Font.h"

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), constraints_(std::make_unique<TSizeConstraints>()), font_(std::make_unique<TFont>())
{
    // Perform calls through this event, so whatever replaces it sees a message before WndProc
    // does.
    WindowProc = TWndMethod(this, &TControl::WndProc);
    font_->SetOnChange(TNotifyEvent(this, &TControl::FontChangeHandler));
    constraints_->OnChange = TNotifyEvent(this, &TControl::ConstraintsChangeHandler);
}

TControl::~TControl()
{
    if (Mouse)
        Mouse->ControlGone(this);
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (parent_ == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // The old parent lets go before the new one takes the control, so it is never in two child
    // lists.
    if (parent_)
        parent_->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!CheckNewSize(AWidth, AHeight))
        return;
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    SetBoundsDirect(ALeft, ATop, AWidth, AHeight);
    // During ParentResized the recorded rules must stay, or a handler that moves the control would
    // rebase them on a half-finished layout.
    if (!controlState_.Contains(csAnchoring))
        UpdateAnchorRules();
    RequestAlign();
}

// Stores the bounds without asking CheckNewSize, renewing anchor rules or realigning; AdjustSize
// and ParentResized do what they need of that themselves.
void TControl::SetBoundsDirect(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    // Compared before the fields are overwritten; a mere move does not call Resize.
    bool sized = AWidth != width_ || AHeight != height_;
    if (parent_ && !HasWindow())
        Invalidate(); // the old place
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    BoundsChanged();
    Invalidate();
    if (sized)
        Resize();
}

// Settles a proposed size: CanResize may veto or alter it, CanAutoSize may do the same, and the
// constraints have the last word before negatives become 0. The work is done on copies, so after a
// refusal the caller's values are untouched.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight)
{
    int w = NewWidth, h = NewHeight;
    if (!CanResize(w, h))
        return false;
    if (autoSize_ && !IsLoading() && !controlState_.Contains(csAnchoring)) {
        if (!CanAutoSize(w, h))
            return false;
    }
    constraints_->Apply(w, h);
    if (w < 0)
        w = 0;
    if (h < 0)
        h = 0;
    NewWidth = w;
    NewHeight = h;
    return true;
}

bool TControl::CanAutoSize(int&, int&) { return true; }
bool TControl::CanResize(int&, int&) { return true; }

void TControl::SetAutoSize(bool value)
{
    if (autoSize_ == value)
        return;
    autoSize_ = value;
    if (value)
        AdjustSize();
}

void TControl::AdjustSize()
{
    if (IsLoading())
        return;
    // As on the classic platform, a windowed control without its window yet keeps its
    // size until it is next sized (so a constructor can turn AutoSize on after sizing).
    if (HasWindow() && !static_cast<const TWinControl*>(this)->HandleAllocated())
        return;
    int w = width_, h = height_;
    if (!CheckNewSize(w, h))
        return;
    // SetBounds is bypassed because the size has already been through CheckNewSize.
    if (w != width_ || h != height_) {
        SetBoundsDirect(left_, top_, w, h);
        UpdateAnchorRules();
        RequestAlign();
    }
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

TRect TControl::ClientRect() const { return Rect(0, 0, width_, height_); }

// Keeps the difference between outer and client width: at width 200 with a client width of 184,
// asking for 300 sets the width to 316.
void TControl::SetClientWidth(int value) { SetWidth(width_ - ClientWidth() + value); }
void TControl::SetClientHeight(int value) { SetHeight(height_ - ClientHeight() + value); }

// Adds up Left and Top along the parent chain: a child at 10 in a parentless control at 100 starts
// at 110.
TPoint TControl::ClientOrigin() const
{
    if (!parent_)
        return {left_, top_};
    TPoint p = parent_->ClientOrigin();
    return {p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign value)
{
    if (align_ == value)
        return;
    TAlign old = align_;
    align_ = value;
    // ParentResized ignores aligned controls, so the rules matter only on entering or leaving
    // alNone.
    if (old == alNone || value == alNone)
        UpdateAnchorRules();
    RequestAlign();
}

void TControl::SetAnchors(TAnchors value)
{
    if (anchors_ == value)
        return;
    anchors_ = value;
    UpdateAnchorRules();
}

// Records what ParentResized needs, per axis: the size when both edges are anchored, the near edge
// when one is, the centre when none is. The parent's client size is stored with it, as the two
// only make sense together.
void TControl::UpdateAnchorRules()
{
    if (!parent_ || IsLoading())
        return;
    int l = left_, t = top_;
    if (anchors_.Contains(akRight))
        anchorRules_.X = anchors_.Contains(akLeft) ? width_ : l;
    else
        anchorRules_.X = anchors_.Contains(akLeft) ? l : l + width_ / 2;
    if (anchors_.Contains(akBottom))
        anchorRules_.Y = anchors_.Contains(akTop) ? height_ : t;
    else
        anchorRules_.Y = anchors_.Contains(akTop) ? t : t + height_ / 2;
    TRect client = parent_->ClientRect();
    originalParentSize_ = {client.Width(), client.Height()};
}

// Recomputes the bounds from the recorded rules, not from the last result, so rounding does not
// build up over many resizes. Take a parent that grows from 200 to 260 wide: a right-anchored
// control at left 150 moves to 260 - (200 - 150) = 210, and one of width 180 anchored on both
// sides becomes 260 - (200 - 180) = 240 wide.
void TControl::ParentResized()
{
    if (!parent_ || align_ != alNone || IsLoading())
        return;
    TRect client = parent_->ClientRect();
    int pw = client.Width(), ph = client.Height();
    int l = left_, t = top_, w = width_, h = height_;
    if (anchors_.Contains(akRight)) {
        if (anchors_.Contains(akLeft))
            w = pw - (originalParentSize_.X - anchorRules_.X);
        else
            l = pw - (originalParentSize_.X - anchorRules_.X);
    } else if (!anchors_.Contains(akLeft) && originalParentSize_.X != 0) {
        // Without either anchor the centre keeps its proportion: centre 100 of 200 becomes 150 of
        // 300, less half the width. The test for 0 above avoids MulDiv's -1.
        l = MulDiv(anchorRules_.X, pw, originalParentSize_.X) - w / 2;
    }
    if (anchors_.Contains(akBottom)) {
        if (anchors_.Contains(akTop))
            h = ph - (originalParentSize_.Y - anchorRules_.Y);
        else
            t = ph - (originalParentSize_.Y - anchorRules_.Y);
    } else if (!anchors_.Contains(akTop) && originalParentSize_.Y != 0) {
        t = MulDiv(anchorRules_.Y, ph, originalParentSize_.Y) - h / 2;
    }
    // Turns off auto-sizing and the renewal of anchor rules for whatever the resize sets off; the
    // scope guard clears the flag even if a handler throws.
    controlState_.Include(csAnchoring);
    TScopeExit anchored([this] { controlState_.Exclude(csAnchoring); });
    constraints_->Apply(w, h);
    SetBoundsDirect(l, t, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

void TControl::SetName(const std::string& value)
{
    // Not while a layout is read: it stores the caption it wants.
    auto* ownerControl = dynamic_cast<TControl*>(Owner());
    // Decided before the name changes, since it compares the old name with the text: a caption
    // that was edited no longer matches and is kept.
    const bool follow = controlStyle_.Contains(csSetCaption) && !IsLoading() && Name() == Text() &&
                        !(ownerControl && ownerControl->IsLoading());
    TComponent::SetName(value);
    if (follow)
        SetText(value);
}

void TControl::RequestAlign()
{
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::Loaded()
{
    // Comes first because the steps below do nothing while IsLoading() is true.
    TComponent::Loaded();
    UpdateAnchorRules();
    if (autoSize_)
        AdjustSize();
    RequestAlign();
}

void TControl::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    // Invalidate ignores hidden controls, so it has to run before hiding and after showing.
    if (!value)
        Invalidate();
    visible_ = value;
    VisibleChanged();
    if (value)
        Invalidate();
    // Unlike RequestAlign, this also happens for a control with alNone.
    if (parent_)
        parent_->Realign();
}

void TControl::VisibleChanged() {}

bool TControl::Showing() const
{
    if (!visible_)
        return false;
    // A form is a window of its own: visible is showing.
    if (!parent_)
        return IsForm();
    return parent_->Showing();
}

void TControl::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    EnabledChanged();
    Invalidate();
}

void TControl::SetText(const std::string& value)
{
    if (text_ == value)
        return;
    text_ = value;
    TextChanged();
    Invalidate();
}

std::string TControl::AccessibleName() const { return accessibleName_.empty() ? CaptionText(text_) : accessibleName_; }

void TControl::SetAccessibleName(const std::string& value)
{
    if (accessibleName_ == value)
        return;
    accessibleName_ = value;
    TextChanged();
}

std::string CaptionText(const std::string& caption)
{
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // Drops the ampersand and copies the next character unseen: "&Save" gives "Save", "A&&B"
        // gives "A&B", and a lone one at the end stays.
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

void TControl::SetColor(TColor value)
{
    if (color_ == value)
        return;
    color_ = value;
    // Cleared before ColorChanged, so the hook already sees a control with its own color.
    parentColor_ = false;
    ColorChanged();
}

void TControl::SetParentColor(bool value)
{
    if (parentColor_ == value)
        return;
    parentColor_ = value;
    if (value && parent_) {
        color_ = parent_->Color();
        ColorChanged();
    }
}

void TControl::SetParentFont(bool value)
{
    if (parentFont_ == value)
        return;
    parentFont_ = value;
    if (value && parent_) {
        font_->Assign(parent_->Font());
        // Assign can trigger FontChangeHandler, which clears the flag, so it is set again.
        parentFont_ = true;
    }
}

void TControl::FontChangeHandler(TObject*)
{
    // A font set on the control itself no longer follows the parent.
    if (!controlState_.Contains(csReadingState))
        parentFont_ = false;
    FontChanged();
}

void TControl::ConstraintsChangeHandler(TObject*)
{
    // Sends the present size through CheckNewSize again, which applies the new limits.
    SetBounds(left_, top_, width_, height_);
    BoundsChanged(); // the window learns its new limits even when the size stays
}

void TControl::SetControlStyle(TControlStyle value)
{
    if (controlStyle_ == value)
        return;
    bool opaqueChanged = controlStyle_.Contains(csOpaque) != value.Contains(csOpaque);
    controlStyle_ = value;
    if (opaqueChanged)
        BoundsChanged();
}

LRESULT TControl::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WindowProc(m);
    return m.Result;
}

// The default target of WindowProc.
void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case CM_MOUSEENTER: CMMouseEnterDefault(Message); return;
    case CM_MOUSELEAVE: CMMouseLeaveDefault(Message); return;
    default: DefaultHandler(Message); return;
    }
}

void TControl::DefaultHandler(TMessage&) {}

static TShiftState ShiftFromKeys(WPARAM keys)
{
    TShiftState s;
    if (keys & MK_LBUTTON)
        s.Include(ssLeft);
    return s;
}

void TControl::WMLButtonDown(TMessage& m)
{
    // Capture is taken before any handler runs, so that a release outside the control still
    // arrives here.
    if (controlStyle_.Contains(csCaptureMouse))
        SetMouseCapture(true);
    if (controlStyle_.Contains(csClickEvents))
        controlState_.Include(csClicked);
    MouseDown(mbLeft, ShiftFromKeys(m.WParam), LParamX(m.LParam), LParamY(m.LParam));
}

// Raises Click before MouseUp, and only if the press began here and the release is inside: on an
// 80 wide control X = 79 clicks, X = 80 does not. The flag goes first, so a nested message cannot
// click twice.
void TControl::WMLButtonUp(TMessage& m)
{
    if (controlStyle_.Contains(csCaptureMouse))
        SetMouseCapture(false);
    if (controlState_.Contains(csClicked)) {
        controlState_.Exclude(csClicked);
        if (ClientRect().Contains({LParamX(m.LParam), LParamY(m.LParam)}))
            Click();
    }
    MouseUp(mbLeft, ShiftFromKeys(m.WParam), LParamX(m.LParam), LParamY(m.LParam));
}

// Does not set csClicked, so the release after a double click raises MouseUp but no second Click.
void TControl::WMLButtonDblClk(TMessage& m)
{
    if (controlStyle_.Contains(csDoubleClicks))
        DblClick();
    MouseDown(mbLeft, ShiftFromKeys(m.WParam) + TShiftState{ssDouble}, LParamX(m.LParam), LParamY(m.LParam));
}

void TControl::WMMouseMove(TMessage& m) { MouseMove(ShiftFromKeys(m.WParam), LParamX(m.LParam), LParamY(m.LParam)); }

// Pointer notifications travel up to the parent, which learns which child it was from LParam.
void TControl::CMMouseEnterDefault(TMessage&)
{
    // Each level passes itself on, so a grandparent is told of its own child, not of the control
    // where it started.
    if (parent_)
        parent_->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
}

void TControl::CMMouseLeaveDefault(TMessage&)
{
    if (parent_)
        parent_->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// Marks the control's area in the parent's coordinates; without a parent, or while hidden, nothing
// happens.
void TControl::Invalidate()
{
    if (parent_ && visible_)
        parent_->InvalidateRect(BoundsRect());
}

void TControl::Update()
{
    if (parent_)
        parent_->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    // In the parent's child order -1 asks for the front and 0 is the back.
    if (parent_)
        parent_->SetChildOrder(this, -1);
}

void TControl::SendToBack()
{
    if (parent_)
        parent_->SetChildOrder(this, 0);
}

bool TControl::MouseCapture() const { return Mouse && Mouse->Capture() == this; }

void TControl::SetMouseCapture(bool value)
{
    // Passing false when another control holds the capture stops here, so it cannot take that
    // capture away.
    if (!Mouse || MouseCapture() == value)
        return;
    Mouse->SetCapture(value ? this : nullptr);
}
