#pragma once

#include "framework/controls/ControlMessages.h"

class TControl;
class Win32Handle;

// What screen readers get of our windows through the system's accessibility interfaces
// (Microsoft Active Accessibility). Every window of ours answers WM_GETOBJECT for its
// client area with an object that reads the model: the control's name, role, state and
// default action, and as its children the light-weight controls that the window paints
// (child ids from 1, in the model's order) followed by the objects of its child windows.
// The system's own object of the window stays behind it for everything the model does
// not describe (a combo box's parts, the value of an edit).
//
// The objects hold no pointer into the model: they find the control through the
// window's handle at every call, and once the handle is gone they answer
// CO_E_OBJNOTCONNECTED (and are disconnected from their clients in other processes).
namespace Win32Accessible {

// The answer to WM_GETOBJECT with OBJID_CLIENT for the handle's window (LresultFromObject's).
LRESULT ClientObject(Win32Handle* handle, WPARAM wParam);
// The answer to WM_GETOBJECT with OBJID_MENU for a form's window: its menu bar from the
// model's main menu, or 0 (the system's own then).
LRESULT MenuObject(Win32Handle* handle, WPARAM wParam);
// Tells screen readers that the focus moved to child, a light-weight control that the
// handle's window paints (the window itself keeps the keyboard focus).
void FocusMoved(Win32Handle* handle, TControl* child);
// The handle is going: the objects it handed out answer CO_E_OBJNOTCONNECTED from now.
void Disconnect(Win32Handle* handle);

} // namespace Win32Accessible
