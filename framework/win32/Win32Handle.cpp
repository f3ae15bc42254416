#include "framework/win32/Win32Handle.h"

#include "framework/backend/Guarded.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/win32/Win32Accessible.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Backend.h"
#include "framework/win32/Win32Dpi.h"
#include "framework/win32/Win32Model.h"

#include <cstdint>

namespace {
const wchar_t* const kHandleProperty = L"DioControlHandle";
constexpr UINT_PTR kSubclassId = 1;
// How the focus that FocusBy is giving comes (its WM_SETFOCUS arrives while it runs).
int focusComing = 0;

// Our own release at a button's release: the capture ends as the model expects it to.
bool releasingCapture = false;
} // namespace

// Reaches the private parts of a handle from the window procedure.
struct Win32HandleAccess {
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto* handle = reinterpret_cast<Win32Handle*>(data);
        if (msg == WM_NCDESTROY) {
            // The system takes a window when its parent goes: the handle is left without one.
            RemoveWindowSubclass(hwnd, &Procedure, kSubclassId);
            RemovePropW(hwnd, kHandleProperty);
            if (handle->hwnd_ == hwnd)
                handle->hwnd_ = nullptr;
            return DefSubclassProc(hwnd, msg, wParam, lParam);
        }
        // Keeps the handle while its own message runs: a handler may free the control.
        std::shared_ptr<bool> alive = handle->alive_;
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
            handle->TakeFocusOnClick(); // before the click is handled, as the Qt backend does
            if (!*alive)
                return 0;
        }
        const bool consumed = handle->PointerMessage(msg, wParam, lParam);
        if (!*alive || consumed)
            return 0;
        if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
            handle->FocusMessage(msg == WM_SETFOCUS);
            if (!*alive)
                return 0;
        }
        LRESULT result = 0;
        if (handle->HandleMessage(msg, wParam, lParam, result) || !*alive)
            return result;
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
};

Win32Handle::Win32Handle(TWinControl* control) : control_(control) {}

Win32Handle::~Win32Handle()
{
    *alive_ = false;
    Win32Accessible::Disconnect(this);
    if (HWND hwnd = hwnd_) {
        // Nothing that the window sends while it goes (deactivation, focus) reaches the model.
        RemoveWindowSubclass(hwnd, &Win32HandleAccess::Procedure, kSubclassId);
        RemovePropW(hwnd, kHandleProperty);
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

void Win32Handle::Attach(HWND__* window)
{
    hwnd_ = window;
    SetPropW(window, kHandleProperty, this);
    SetWindowSubclass(window, &Win32HandleAccess::Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT Win32Handle::DefaultProc(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(hwnd_, msg, wParam, lParam);
}

Win32Handle* Win32Handle::Of(HWND__* window)
{
    return window ? static_cast<Win32Handle*>(GetPropW(window, kHandleProperty)) : nullptr;
}

HWND__* Win32Handle::ParentWindow(TWinControl* control)
{
    TWinControl* parent = control->Parent();
    if (!parent || !parent->Handle())
        return nullptr;
    return static_cast<Win32Handle*>(parent->Handle())->Window();
}

unsigned Win32Handle::Dpi() const
{
    if (const Win32Handle* top = Of(hwnd_ ? GetAncestor(hwnd_, GA_ROOT) : nullptr); top && top->dpi_)
        return top->dpi_;
    return dpi_ ? dpi_ : Win32Dpi::OfWindow(hwnd_);
}

TRect Win32Handle::ToDevice(const TRect& r) const
{
    const unsigned dpi = Dpi();
    return Rect(Win32Dpi::ToDevice(r.Left, dpi), Win32Dpi::ToDevice(r.Top, dpi), Win32Dpi::ToDevice(r.Right, dpi),
                Win32Dpi::ToDevice(r.Bottom, dpi));
}

int Win32Handle::ToDevice(int value) const { return Win32Dpi::ToDevice(value, Dpi()); }

void Win32Handle::SyncBounds()
{
    const TRect r = ToDevice(control_->BoundsRect());
    SetWindowPos(hwnd_, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Handle::Sync(TSyncItems what)
{
    if (!hwnd_)
        return;
    syncing_ = true;
    if (what.Contains(syBounds))
        SyncBounds();
    if (what.Contains(syEnabled))
        EnableWindow(hwnd_, control_->Enabled());
    if (what.Contains(syFont))
        SendMessageW(hwnd_, WM_SETFONT,
                     reinterpret_cast<WPARAM>(Win32Backend::Instance()->Font(*control_->Font(), Dpi())), TRUE);
    if (what.Contains(syZOrder))
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (what.Contains(syStyle))
        SyncTabStop();
    SyncKind(what);
    if (what.Contains(syVisible) && hwnd_)
        SyncVisible();
    syncing_ = false;
}

void Win32Handle::SyncVisible() { ShowWindow(hwnd_, control_->Visible() ? SW_SHOWNA : SW_HIDE); }

void Win32Handle::InvalidateRect(int left, int top, int right, int bottom)
{
    if (!hwnd_)
        return;
    const unsigned dpi = Dpi();
    const RECT r{Win32Dpi::ToDeviceFloor(left, dpi), Win32Dpi::ToDeviceFloor(top, dpi),
                 Win32Dpi::ToDeviceCeil(right, dpi), Win32Dpi::ToDeviceCeil(bottom, dpi)};
    ::InvalidateRect(hwnd_, &r, FALSE);
}

void Win32Handle::Update()
{
    if (hwnd_)
        UpdateWindow(hwnd_);
}

void Win32Handle::SetFocus()
{
    if (hwnd_)
        ::SetFocus(hwnd_);
}

bool Win32Handle::Focused() const { return hwnd_ && GetFocus() == hwnd_; }

void Win32Handle::FocusBy(int how)
{
    if (!hwnd_)
        return;
    focusComing = how;
    ::SetFocus(hwnd_);
    focusComing = 0;
}

void Win32Handle::FocusMessage(bool gained)
{
    const int how = gained ? focusComing : 0;
    TWinControl* control = control_;
    Guarded(control, [&] {
        // The form's active control is where the user's focus is, so that the form gives
        // the focus back there when it is activated again.
        if (gained && control->WidgetKind() != wkForm)
            if (TCustomForm* form = GetParentForm(control); form && form != control)
                form->SetActiveControl(control);
        FocusChanged(gained, how);
    });
}

void Win32Handle::SyncTabStop()
{
    // Tells the system's own keyboard interface (and tools that read it) the model's stops.
    if (control_->WidgetKind() == wkForm)
        return;
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR wanted = control_->TabStop() ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    if (wanted != style)
        SetWindowLongPtrW(hwnd_, GWL_STYLE, wanted);
}

bool Win32Handle::PointerMessage(unsigned msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_CAPTURECHANGED) {
        // Taken away during a press (a switch to another program, a box opened meanwhile):
        // the press ends there, and the model hears no release of it.
        TControl* capture = Win32Model::CaptureControl();
        if (!releasingCapture && capture && (capture == control_ || control_->ContainsControl(capture)))
            Guarded(control_, [] { Win32Model::CaptureLost(); });
        return false;
    }
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: break;
    default: return false;
    }
    if (!Win32Model::SystemPointer())
        return false;
    const unsigned dpi = Dpi();
    const TPoint p{Win32Dpi::ToModelFloor(LParamX(lParam), dpi), Win32Dpi::ToModelFloor(LParamY(lParam), dpi)};
    TWinControl* control = control_;
    bool consumed = false;
    if (msg == WM_MOUSEMOVE && !trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_, 0};
        trackingLeave_ = TrackMouseEvent(&track) != 0;
    }
    if (msg == WM_MOUSELEAVE)
        trackingLeave_ = false;
    Guarded(control, [&] {
        switch (msg) {
        case WM_MOUSEMOVE: Win32Model::PointerAt(control, p); break;
        case WM_MOUSELEAVE: Win32Model::PointerLeftWindow(control); break;
        default:
            if (!TakesMouseButtons())
                break;
            // The window keeps the pointer while the button is down, as the model's capture does.
            if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
                SetCapture(hwnd_);
            else if (GetCapture() == hwnd_) {
                releasingCapture = true;
                ReleaseCapture();
                releasingCapture = false;
            }
            Win32Model::MouseButton(control, p, msg);
            consumed = true;
            break;
        }
    });
    return consumed;
}

void Win32Handle::AccessibleFocus(TControl* child) { Win32Accessible::FocusMoved(this, child); }

bool Win32Handle::HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The object id is a 32-bit value in a wider parameter: compared as one.
    if (msg == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        result = Win32Accessible::ClientObject(this, wParam);
        return result != 0;
    }
    if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
        // A system control asks its parent what to paint behind its caption: the model's
        // colour of that control, else of this one (the system's own is not the form's).
        const Win32Handle* child = Of(reinterpret_cast<HWND>(lParam));
        const std::uint32_t rgb = ColorToRGB((child ? child->control_ : control_)->Color());
        SetBkColor(reinterpret_cast<HDC>(wParam), static_cast<COLORREF>(rgb));
        result = reinterpret_cast<LRESULT>(Win32Backend::Instance()->Brush(rgb));
        return true;
    }
    if (msg == WM_COMMAND && lParam != 0) {
        // System controls tell their parent; the control's own handle acts on it.
        if (Win32Handle* child = Of(reinterpret_cast<HWND>(lParam))) {
            const unsigned code = HIWORD(wParam);
            std::shared_ptr<bool> alive = child->alive_;
            TWinControl* control = child->control_;
            Guarded(control, [&] {
                if (*alive)
                    child->Command(code);
            });
            result = 0;
            return true;
        }
    }
    return false;
}
