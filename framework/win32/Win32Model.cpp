// The model's side of the backend: includes the model's headers, never the Windows ones.
#include "framework/win32/Win32Model.h"

#include "framework/backend/PointerScript.h"
#include "framework/forms/Application.h"

namespace Win32Model {

void Idle()
{
    if (Application)
        Application->Idle();
}

bool ProcessMessages()
{
    if (!Application)
        return false;
    Application->ProcessMessages();
    return true;
}

TCustomForm* MainForm() { return Application ? Application->MainForm() : nullptr; }

TCustomForm* MessageBoxOwner() { return Application ? Application->MessageBoxOwner() : nullptr; }

bool SystemPointer() { return Application && !PointerScript(); }

void PointerAt(TWinControl* window, TPoint clientPos)
{
    if (Application)
        Application->PointerAt(window, clientPos);
}

void PointerLeftWindow(TWinControl* window)
{
    if (Application)
        Application->PointerLeftWindow(window);
}

void MouseButton(TWinControl* window, TPoint clientPos, unsigned msg)
{
    if (Application)
        Application->MouseButton(window, clientPos, msg);
}

TControl* CaptureControl() { return Application ? Application->CaptureControl() : nullptr; }

void CaptureLost()
{
    if (Application)
        Application->CaptureLost();
}

} // namespace Win32Model
