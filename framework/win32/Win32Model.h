#pragma once

#include "framework/classes/Types.h"

class TControl;
class TCustomForm;
class TWinControl;

// The application, as the backend's units that include the Windows headers reach it. The
// application's header declares names that the Windows headers define as macros
// (TApplication::MessageBox), so those units never include it; they call these, which
// are defined in a unit of the model's side that never includes the Windows headers.
// Without an application each does nothing and answers nullptr or false.
namespace Win32Model {

void Idle();
// False, and nothing done, without an application.
bool ProcessMessages();
TCustomForm* MainForm();
TCustomForm* MessageBoxOwner();
// True when the pointer is the system's, not a test's scripted one.
bool SystemPointer();
void PointerAt(TWinControl* window, TPoint clientPos);
void PointerLeftWindow(TWinControl* window);
void MouseButton(TWinControl* window, TPoint clientPos, unsigned msg);
TControl* CaptureControl();
void CaptureLost();

} // namespace Win32Model
