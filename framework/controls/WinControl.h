#pragma once

#include "framework/backend/WindowHandle.h"
#include "framework/controls/Control.h"

#include <memory>
#include <vector>

class TCanvas;
struct TSurface;

// How the screen backend shows a windowed control.
enum TWidgetKind {
    wkPainted,
    wkForm,
    wkButton,
    wkCheckBox,
    wkComboBox,
    wkGroupBox,
    wkMemo,
    wkStatusBar,
    wkRichEdit,
    wkListBox
};

// A control with a window of its own that can hold other controls. Its children are
// kept in the classic order: light-weight controls first, back to front, then the
// windowed ones, back to front.
class TWinControl : public TControl {
public:
    T_CLASS_NAME(TWinControl)

    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    bool HasWindow() const override { return true; }
    virtual TWidgetKind WidgetKind() const { return wkPainted; }

    int ControlCount() const { return static_cast<int>(graphics_.size() + windowed_.size()); }
    TControl* Controls(int index) const;
    // A copy of the children in order, for walks that may reorder them.
    std::vector<TControl*> ControlsSnapshot() const;
    bool ContainsControl(const TControl* control) const;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    // Moves a child to position (-1: the front of its kind).
    void SetChildOrder(TControl* child, int position);

    // The topmost visible child at a client point; light-weight ones only unless asked.
    TControl* ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls = false) const;

    TWindowHandle* Handle() const { return handle_.get(); }
    bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded();
    void DestroyHandle();

    // Turning AutoSize on fits the control to its children once: the union of the
    // visible children's bounds moves to the client origin and becomes the client size.
    void SetAutoSize(bool value) override;

    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    void InvalidateRect(const TRect& r);
    void Invalidate() override;
    void Update() override;

    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    // A form moves the focus to control, one of its own, and says so; other windows
    // leave it to the window system.
    virtual bool FocusWithin(TWinControl* /*control*/) { return false; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    // The windowed controls inside this one in tab order: the children by TabOrder (those
    // that have none after those that have, in child order), each followed by its own.
    std::vector<TWinControl*> TabOrderList() const;
    // Where Tab (forward) or Shift+Tab goes from current: the next control of the tab
    // order list that can take the focus (and, with checkTabStop, is a tab stop), round
    // past the end; current itself when no other qualifies. From a control not in the
    // list, Tab starts at the first and Shift+Tab at the last. nullptr when none qualifies.
    TWinControl* FindNextControl(const TWinControl* current, bool forward, bool checkTabStop) const;

    TAccessibleState AccessibleState() const override;
    // What a screen reader finds inside, in child order: the light-weight children that
    // this window paints (the visible ones), then every windowed child (a hidden one reads
    // as invisible).
    std::vector<TControl*> AccessibleChildren() const;

    // Called by the screen backend to paint the client area into a 32-bit surface:
    // the control's own painting, then its light-weight children over it. origin is
    // where the client area's (0, 0) lies on the surface; dirty, in client
    // coordinates, is the part to paint.
    void PaintHandler(const TSurface& surface, TPoint origin, const TRect& dirty);
    // The part of rect (client coordinates) whose painting needs more than the
    // background colour: all of it for a Paint of its own, else the light-weight
    // children's share of it. Empty when the colour alone will do.
    TRect PaintExtent(const TRect& rect) const;
    // Called by the screen backend when the window system changed the window's size or place.
    virtual void WindowBoundsChanged(const TRect& bounds);

protected:
    // True for controls that paint more than their background (a Paint of their own).
    virtual bool HasCustomPaint() const { return false; }
    // The control's own painting, after the background erase of controls not marked opaque.
    virtual void PaintWindow(TCanvas& canvas);
    virtual void CreateHandle();
    void SyncHandle(TSyncItems what);

    // Places the aligned children in Rect, which shrinks as they take their room.
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect&) const {}

    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void TextChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    void Resize() override;

private:
    friend class TControl;
    std::vector<TControl*> graphics_;
    std::vector<TWinControl*> windowed_;
    std::unique_ptr<TWindowHandle> handle_;
    int alignDisabled_ = 0;
    bool alignPending_ = false;
    bool aligning_ = false;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    // Set while the window system reports a change, so it is not sent back.
    bool fromWindow_ = false;
};
// A window's paint through its model, as the backends run it. A paint that throws is
// reported once, posted to the loop: reported from inside the paint, the report would come
// again with every repaint behind its message box. `failed` holds that it was reported
// until a paint succeeds.
void PaintReportingOnce(TWinControl* control, const TSurface& surface, TPoint origin, const TRect& dirty, bool& failed);
