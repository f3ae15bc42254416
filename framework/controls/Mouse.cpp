#include "framework/controls/Mouse.h"

#include "framework/controls/Messages.h"
#include "framework/controls/WinControl.h"

TMouse* Mouse = nullptr;

void TMouse::Over(TControl* control)
{
    if (control == control_)
        return;
    TControl* old = control_;
    control_ = control;
    if (old)
        old->Perform(CM_MOUSELEAVE, 0, 0);
    // The leave handling may have moved things; enter only what is still under us.
    if (control && control_ == control)
        control->Perform(CM_MOUSEENTER, 0, 0);
}

void TMouse::Button(TWinControl* window, TPoint clientPos, unsigned Msg)
{
    TControl* target = capture_;
    if (!target) {
        target = window;
        if (TControl* child = window->ControlAtPos(clientPos, false))
            target = child;
        if (!target->Enabled())
            return;
    }
    TPoint p = target->ScreenToClient(window->ClientToScreen(clientPos));
    WPARAM keys = Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    target->Perform(Msg, keys, MakeLParam(p.X, p.Y));
}

void TMouse::CaptureLost()
{
    TControl* control = capture_;
    if (!control)
        return;
    capture_ = nullptr;
    TControlState state = control->ControlState();
    state.Exclude(csClicked);
    control->SetControlState(state);
}

void TMouse::ControlGone(TControl* control)
{
    if (control_ == control)
        control_ = nullptr;
    if (capture_ == control)
        capture_ = nullptr;
    if (OnControlGone)
        OnControlGone(control);
}
