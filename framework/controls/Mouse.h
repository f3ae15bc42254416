#pragma once

#include "framework/classes/Types.h"

#include <functional>

class TControl;
class TWinControl;

// The pointer as the controls know it, kept beside them as the classic unit keeps it:
// the control under the pointer and the control holding the capture. The application
// owns the one in use and installs it in Mouse while it lives; it follows the pointer
// across its forms and tells this object where it is.
class TMouse {
public:
    TControl* Control() const { return control_; }
    TControl* Capture() const { return capture_; }
    void SetCapture(TControl* control) { capture_ = control; }

    // The pointer is now over control (nullptr: over none of ours): sends CM_MOUSELEAVE to
    // the control left and CM_MOUSEENTER to the control entered.
    void Over(TControl* control);
    // A mouse button message for the control at a client point of window (or the capture).
    void Button(TWinControl* window, TPoint clientPos, unsigned Msg);
    // The window system took the mouse away during a press: the press ends there.
    void CaptureLost();

    // A control died or left its parent: nothing here points at it any more, and
    // OnControlGone (the application) forgets it too.
    void ControlGone(TControl* control);
    std::function<void(TControl*)> OnControlGone;

private:
    TControl* control_ = nullptr;
    TControl* capture_ = nullptr;
};

extern TMouse* Mouse;
