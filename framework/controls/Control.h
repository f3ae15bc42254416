#pragma once

#include "framework/classes/Component.h"
#include "framework/classes/Event.h"
#include "framework/classes/Set.h"
#include "framework/classes/Types.h"
#include "framework/controls/AccessibleRole.h"
#include "framework/controls/ControlMessages.h"
#include "framework/graphics/ColorNames.h"

#include <array>
#include <memory>
#include <string>

class TWinControl;
class TCustomForm;
class TFont;
class TSizeConstraints;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TAlign)
{
    return std::to_array<const char*>({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
}
static_assert(EnumNames(TAlign{}).size() == alCustom + 1);
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TAnchorKind) { return std::to_array<const char*>({"akLeft", "akTop", "akRight", "akBottom"}); }
static_assert(EnumNames(TAnchorKind{}).size() == akBottom + 1);
using TAnchors = TSet<TAnchorKind>;

enum TControlStyleFlag {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csParentBackground
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag {
    csLButtonDown,
    csClicked,
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csAnchoring
};
using TControlState = TSet<TControlStateFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// A visual element with bounds in its parent's client coordinates. Light-weight
// controls (TGraphicControl) are painted by their parent; windowed controls
// (TWinControl) get a window of their own from the screen backend.
class TControl : public TComponent {
public:
    T_CLASS_NAME(TControl)

    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // A control whose caption is its name follows a new name while its style has
    // csSetCaption: a control made at run time shows its name until it gets a caption.
    void SetName(const std::string& value) override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* AParent);
    bool HasParent() const { return parent_ != nullptr; }
    // Windowed controls have a window of their own from the screen backend.
    virtual bool HasWindow() const { return false; }
    // A form is a window of its own, on the screen by itself when visible.
    virtual bool IsForm() const { return false; }

    // Geometry, in the parent's client coordinates (a form: screen coordinates of its frame).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }

    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    virtual void SetClientWidth(int value);
    virtual void SetClientHeight(int value);
    // Where the client area's (0, 0) lies on the screen.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value);
    TSizeConstraints* Constraints() const { return constraints_.get(); }

    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool value);
    // Asked when AutoSize is on: may change the proposed size; true allows the resize.
    virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
    virtual bool CanResize(int& NewWidth, int& NewHeight);
    void AdjustSize();

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent up to a showing form.
    bool Showing() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);

    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& value) { SetText(value); }
    const std::string& Text() const { return text_; }
    virtual void SetText(const std::string& value);

    TColor Color() const { return color_; }
    virtual void SetColor(TColor value);
    TFont* Font() const { return font_.get(); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle value);
    TControlState ControlState() const { return controlState_; }
    void SetControlState(TControlState value) { controlState_ = value; }

    // Messages: Perform builds the message and hands it to WindowProc, which starts
    // as WndProc; WndProc dispatches to the handler of the message number.
    LRESULT Perform(unsigned Msg, WPARAM WParam, LPARAM LParam);
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    virtual void Click();
    virtual void DblClick();

    // What a screen reader says of the control. The name defaults to the caption as it
    // reads; SetAccessibleName gives one where the caption alone does not tell (a box
    // captioned "3"). AccessiblePress is the reader's default action (AccessibleAction
    // says which it is): true when it acted.
    virtual std::string AccessibleName() const;
    void SetAccessibleName(const std::string& value);
    virtual TAccessibleRole AccessibleRole() const { return arPane; }
    virtual TAccessibleState AccessibleState() const { return {}; }
    virtual TAccessibleAction AccessibleAction() const { return aaNone; }
    virtual bool AccessiblePress() { return false; }

    virtual void Invalidate();
    virtual void Update();
    void Repaint();

    void BringToFront();
    void SendToBack();

    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

    // Called by the parent when its client area changed size: anchors move or stretch us.
    void ParentResized();
    // Remember the distances that the anchors keep, from the current geometry.
    void UpdateAnchorRules();

    void Loaded() override;

protected:
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);

    // The model changed something the screen shows; windowed controls pass it to their window.
    virtual void BoundsChanged() {}
    virtual void VisibleChanged();
    virtual void EnabledChanged() {}
    virtual void TextChanged() {}
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void Resize();

    // Checks a proposed size against CanResize, auto-size and constraints.
    bool CheckNewSize(int& NewWidth, int& NewHeight);
    void RequestAlign();

    // Sets bounds without asking auto-size or constraints (used by alignment and anchors).
    void SetBoundsDirect(int ALeft, int ATop, int AWidth, int AHeight);

private:
    friend class TWinControl;
    void FontChangeHandler(TObject* Sender);
    void ConstraintsChangeHandler(TObject* Sender);

    void WMLButtonDown(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void WMMouseMove(TMessage& m);
    void WMLButtonDblClk(TMessage& m);
    void CMMouseEnterDefault(TMessage& m);
    void CMMouseLeaveDefault(TMessage& m);

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_{akLeft, akTop};
    TPoint anchorRules_{};
    TPoint originalParentSize_{};
    std::unique_ptr<TSizeConstraints> constraints_;
    bool autoSize_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::string text_;
    std::string accessibleName_;
    TColor color_ = clWindow;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool parentColor_ = false;
    TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState controlState_;
};
