#pragma once

#include "framework/classes/Set.h"

class TControl;

// What changed in the model that a control's window must show.
enum TSyncItem {
    syBounds,
    syVisible,
    syEnabled,
    syText,
    syZOrder,
    syStyle,
    syState,
    syItems,
    syFont,
    syColor,
    syMenu,
    syIcon
};
using TSyncItems = TSet<TSyncItem>;

// The screen backend's window of one windowed control. The window reads the model's
// state when told what changed; what the user does comes back as calls into the model.
class TWindowHandle {
public:
    virtual ~TWindowHandle() = default;

    virtual void Sync(TSyncItems what) = 0;
    // Repaint (part of) the client area later; Update repaints what is pending now.
    virtual void InvalidateRect(int left, int top, int right, int bottom) = 0;
    virtual void Update() = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
    // Forms: bring to the front and make the active window.
    virtual void Activate() {}
    // Tells screen readers that focus moved to child, a light-weight control that the
    // window paints (the window itself keeps the keyboard focus).
    virtual void AccessibleFocus(TControl* /*child*/) {}
};
