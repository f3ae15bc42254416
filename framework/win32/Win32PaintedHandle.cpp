#include "framework/win32/Win32PaintedHandle.h"

#include "framework/backend/Guarded.h"
#include "framework/controls/WinControl.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Classes.h"
#include "framework/win32/Win32Dpi.h"
#include "framework/win32/Win32Keyboard.h"

Win32PaintedHandle::Win32PaintedHandle(TWinControl* control) : Win32Handle(control), painter_(control)
{
    HWND window = CreateWindowExW(0, Win32Classes::Panel, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  control->Left(), control->Top(), control->Width(), control->Height(),
                                  ParentWindow(control), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return;
    Attach(window);
    Sync({syBounds, syEnabled, syFont, syStyle, syZOrder, syVisible});
}

bool Win32PaintedHandle::HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_PAINT:
        painter_.PaintWindow(hwnd_);
        result = 0;
        return true;
    case WM_ERASEBKGND: result = 1; return true; // the paint covers everything
    case WM_GETDLGCODE: result = DialogCode(reinterpret_cast<const MSG*>(lParam)); return true;
    default: return Win32Handle::HandleMessage(msg, wParam, lParam, result);
    }
}

void Win32PaintedHandle::Prepaint()
{
    if (hwnd_)
        painter_.Paint(nullptr, Rect(0, 0, control_->Width(), control_->Height()),
                       static_cast<double>(Dpi()) / Win32Dpi::kModel);
}

void Win32PaintedHandle::SyncKind(TSyncItems what)
{
    if (what.Contains(syColor) || what.Contains(syStyle) || what.Contains(syText))
        ::InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT Win32PaintedHandle::DialogCode(const MSG* msg)
{
    // Tab stays with a control that has stops of its own left in that direction.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || msg->wParam != VK_TAB)
        return 0;
    bool wants = false;
    TWinControl* control = control_;
    const LPARAM shift = static_cast<LPARAM>(Win32Keyboard::Shift().Bits());
    Guarded(control, [&] { wants = control->Perform(CM_WANTSPECIALKEY, VK_TAB, shift) != 0; });
    return wants ? DLGC_WANTTAB : 0;
}

bool Win32PaintedHandle::TabWithin(LPARAM shift)
{
    bool kept = false;
    TWinControl* control = control_;
    Guarded(control, [&] {
        kept =
            control->Perform(CM_WANTSPECIALKEY, VK_TAB, shift) != 0 && control->Perform(WM_KEYDOWN, VK_TAB, shift) != 0;
    });
    return kept;
}

bool Win32PaintedHandle::KeyDown(WPARAM key, LPARAM shift)
{
    bool handled = false;
    TWinControl* control = control_;
    Guarded(control, [&] { handled = control->Perform(WM_KEYDOWN, key, shift) != 0; });
    return handled;
}

void Win32PaintedHandle::FocusChanged(bool gained, int how)
{
    // Runs inside the handle's report to the form, which catches for the model.
    control_->Perform(gained ? WM_SETFOCUS : WM_KILLFOCUS, 0, gained ? how : 0);
}

void Win32PaintedHandle::TakeFocusOnClick()
{
    // A tab stop takes the focus when clicked; other painted windows leave it where it is.
    if (control_->TabStop() && control_->CanFocus() && GetFocus() != hwnd_)
        FocusBy(0);
}
