#include "framework/win32/Win32FormHandle.h"

#include "framework/backend/Guarded.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/win32/Win32Accessible.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Backend.h"
#include "framework/win32/Win32Classes.h"
#include "framework/win32/Win32Dpi.h"
#include "framework/win32/Win32MenuBar.h"
#include "framework/win32/Win32Model.h"
#include "framework/win32/Win32PaintedHandle.h"
#include "framework/win32/Win32Text.h"

#include <cstdint>
#include <cstring>

namespace {

// The .ico image closest to size (the larger one when two are as close), made an icon.
HICON IconFromFile(const std::vector<std::uint8_t>& ico, int size)
{
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(ico[at] | (ico[at + 1] << 8)); };
    auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return nullptr;
    const unsigned count = u16(4);
    int best = -1, bestDistance = 1 << 20, bestSide = 0;
    for (unsigned i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int side = ico[entry] == 0 ? 256 : ico[entry];
        const int distance = side > size ? side - size : size - side;
        if (distance < bestDistance || (distance == bestDistance && side > bestSide)) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestSide = side;
        }
    }
    if (best < 0)
        return nullptr;
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(best);
    const std::uint32_t bytes = u32(entry + 8), offset = u32(entry + 12);
    if (offset > ico.size() || bytes > ico.size() - offset)
        return nullptr;
    // CreateIconFromResourceEx reads, it does not write; its parameter is not const.
    auto* data = const_cast<BYTE*>(ico.data() + offset);
    return CreateIconFromResourceEx(data, bytes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
}

} // namespace

Win32FormHandle::Win32FormHandle(TCustomForm* form) : Win32Handle(form), painter_(form)
{
    DWORD style = 0, exStyle = 0;
    WindowStyles(form->BorderStyle(), form->FormStyle() == fsStayOnTop, style, exStyle);
    HWND window =
        CreateWindowExW(exStyle, Win32Classes::Form, ToWide(form->Caption()).c_str(), style, form->Left(), form->Top(),
                        form->Width(), form->Height(), OwnerWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return;
    Attach(window);
    menuBar_ = std::make_unique<Win32MenuBar>(window, form);
    menuBar_->Update(); // built before the first show, so the first frame has its menu bar
    Sync({syBounds, syText, syEnabled, syFont, syIcon});
    if (form->Visible())
        ShowWindowInState();
}

Win32FormHandle::~Win32FormHandle()
{
    menuBar_.reset();
    if (bigIcon_)
        DestroyIcon(static_cast<HICON>(bigIcon_));
    if (smallIcon_)
        DestroyIcon(static_cast<HICON>(smallIcon_));
}

TCustomForm* Win32FormHandle::Form() const { return static_cast<TCustomForm*>(control_); }

void Win32FormHandle::WindowStyles(TFormBorderStyle border, bool stayOnTop, unsigned long& style,
                                   unsigned long& exStyle)
{
    exStyle = stayOnTop ? WS_EX_TOPMOST : 0;
    switch (border) {
    case bsNone: style = WS_POPUP; break;
    case bsSingle: style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    // Dialogs and tool windows carry a close box only, as classic ones do.
    case bsDialog:
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
        exStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeable:
    default: style = WS_OVERLAPPEDWINDOW; break;
    }
    style |= WS_CLIPCHILDREN;
}

void Win32FormHandle::SyncBounds()
{
    // The system places a maximised or minimised window itself.
    if (IsZoomed(hwnd_) || IsIconic(hwnd_))
        return;
    TCustomForm* form = Form();
    Place(ToDevice(form->Left()), ToDevice(form->Top()));
}

void Win32FormHandle::Place(int left, int top)
{
    const TRect r = DeviceBounds(left, top);
    placing_ = true;
    SetWindowPos(hwnd_, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame the system draws is not the one it reports for the resolution (a
    // menu bar in two rows; Wine, whose frames stay at the resolution it started with),
    // the client area is made right by what it is short of.
    RECT client{};
    const TRect model = Form()->ClientRect();
    if (GetClientRect(hwnd_, &client) &&
        (client.right != ToDevice(model.Width()) || client.bottom != ToDevice(model.Height())))
        SetWindowPos(hwnd_, nullptr, 0, 0, r.Width() + ToDevice(model.Width()) - client.right,
                     r.Height() + ToDevice(model.Height()) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
}

TRect Win32FormHandle::DeviceBounds(int left, int top) const
{
    // The client area is what the model lays out; the frame, caption and menu bar are the
    // system's, at the screen's resolution (not the model's frame metrics scaled).
    const TRect client = Form()->ClientRect();
    RECT r{0, 0, ToDevice(client.Width()), ToDevice(client.Height())};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    if (!Win32Dpi::AdjustWindowRect(&r, style, GetMenu(hwnd_) != nullptr, exStyle, Dpi())) {
        const TRect all = ToDevice(Form()->BoundsRect());
        return Rect(left, top, left + all.Width(), top + all.Height());
    }
    return Rect(left, top, left + (r.right - r.left), top + (r.bottom - r.top));
}

namespace {
// Bounds and fonts of the windows under control, at their window's new resolution.
void RescaleChildren(TWinControl* control)
{
    for (TControl* child : control->ControlsSnapshot()) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (!windowed || !windowed->Handle())
            continue;
        static_cast<Win32Handle*>(windowed->Handle())->Sync({syBounds, syFont});
        RescaleChildren(windowed);
    }
}
} // namespace

void Win32FormHandle::Rescale(int left, int top)
{
    if (!IsZoomed(hwnd_) && !IsIconic(hwnd_))
        Place(left, top);
    Sync({syFont});
    RescaleChildren(Form());
    ApplyIcon();
    if (GetMenu(hwnd_))
        DrawMenuBar(hwnd_);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // The model keeps its size in its own units; it learns the new place.
    WindowPositionChanged();
}

void Win32FormHandle::ApplyStyles()
{
    TCustomForm* form = Form();
    DWORD style = 0, exStyle = 0;
    WindowStyles(form->BorderStyle(), form->FormStyle() == fsStayOnTop, style, exStyle);
    const DWORD keep = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)) &
                       (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style | keep));
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle & ~static_cast<DWORD>(WS_EX_TOPMOST)));
    // Stay-on-top is a place in the z-order, not a plain style bit.
    SetWindowPos(hwnd_, (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

HWND__* Win32FormHandle::OwnerWindow() const
{
    TCustomForm* main = Win32Model::MainForm();
    if (!main || main == Form() || !main->Handle())
        return nullptr;
    return static_cast<Win32Handle*>(main->Handle())->Window();
}

void Win32FormHandle::AdoptOwner()
{
    // A form made before the main form had its window gets its owner when it shows: owned
    // windows have no task-bar button, and go and come back with the main window.
    HWND owner = OwnerWindow();
    if (owner && GetWindow(hwnd_, GW_OWNER) != owner)
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void Win32FormHandle::ApplyIcon()
{
    // A form without an icon of its own shows the program's, the main form's.
    TCustomForm* main = Win32Model::MainForm();
    const auto& data = Form()->IconData().empty() && main ? main->IconData() : Form()->IconData();
    if (data.empty())
        return;
    HICON big = IconFromFile(data, Win32Dpi::SystemMetric(SM_CXICON, Dpi()));
    HICON small = IconFromFile(data, Win32Dpi::SystemMetric(SM_CXSMICON, Dpi()));
    if (!big && !small)
        return;
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big ? big : small));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
    if (bigIcon_)
        DestroyIcon(static_cast<HICON>(bigIcon_));
    if (smallIcon_)
        DestroyIcon(static_cast<HICON>(smallIcon_));
    bigIcon_ = big;
    smallIcon_ = small;
}

void Win32FormHandle::SyncKind(TSyncItems what)
{
    TCustomForm* form = Form();
    if (what.Contains(syText))
        SetWindowTextW(hwnd_, ToWide(form->Caption()).c_str());
    if (what.Contains(syStyle))
        ApplyStyles();
    if (what.Contains(syMenu))
        menuBar_->ScheduleUpdate();
    if (what.Contains(syIcon))
        ApplyIcon();
    if (what.Contains(syColor))
        ::InvalidateRect(hwnd_, nullptr, FALSE);
    if (what.Contains(syState) && IsWindowVisible(hwnd_))
        ShowWindowInState();
}

void Win32FormHandle::SyncVisible()
{
    if (Form()->Visible() && !IsWindowVisible(hwnd_))
        ShowWindowInState();
    else if (!Form()->Visible() && IsWindowVisible(hwnd_))
        ShowWindow(hwnd_, SW_HIDE);
}

void Win32FormHandle::ShowWindowInState()
{
    TCustomForm* form = Form();
    const TWindowState state = form->WindowState();
    if (!prepainted_ && !IsWindowVisible(hwnd_)) {
        prepainted_ = true;
        if (state == wsMaximized) {
            // The model learns the maximised size before its first paint, which places
            // controls that centre themselves.
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
                // What shows of it: the work area (its frame lies off the edges).
                const unsigned dpi = Dpi();
                const TRect bounds =
                    Rect(Win32Dpi::ToModel(monitor.rcWork.left, dpi), Win32Dpi::ToModel(monitor.rcWork.top, dpi),
                         Win32Dpi::ToModel(monitor.rcWork.right, dpi), Win32Dpi::ToModel(monitor.rcWork.bottom, dpi));
                Guarded(form, [form, bounds] { form->WindowBoundsChanged(bounds); });
            }
        }
        Prepaint();
    }
    if (menuBar_)
        menuBar_->Update(); // entries that the first paint added belong in the first frame
    AdoptOwner();
    // SW_SHOW leaves a maximised or minimised window as it is: wsNormal restores it.
    const bool placedBySystem = IsZoomed(hwnd_) || IsIconic(hwnd_);
    Win32Backend* backend = Win32Backend::Instance();
    if (backend && backend->BoxShown()) {
        // Shown behind an open message box: it waits for the answer like the others.
        backend->BlockForBox(hwnd_);
        ShowWindow(hwnd_, state == wsMaximized   ? SW_MAXIMIZE
                          : state == wsMinimized ? SW_SHOWMINNOACTIVE
                          : placedBySystem       ? SW_SHOWNOACTIVATE
                                                 : SW_SHOWNA);
        return;
    }
    ShowWindow(hwnd_, state == wsMaximized   ? SW_SHOWMAXIMIZED
                      : state == wsMinimized ? SW_SHOWMINIMIZED
                      : placedBySystem       ? SW_RESTORE
                                             : SW_SHOW);
    Activate();
}

namespace {
// The model's first paint of the painted windows under control, parents before children.
void PrepaintChildren(TWinControl* control)
{
    for (TControl* child : control->ControlsSnapshot()) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (!windowed || !windowed->Visible() || !windowed->Handle())
            continue;
        if (windowed->WidgetKind() == wkPainted)
            static_cast<Win32PaintedHandle*>(windowed->Handle())->Prepaint();
        PrepaintChildren(windowed);
    }
}
} // namespace

void Win32FormHandle::Prepaint()
{
    // Before the first show: controls that place themselves when they paint are in place
    // for the first frame, which the system then shows once instead of twice.
    painter_.Paint(nullptr, Form()->ClientRect(), static_cast<double>(Dpi()) / Win32Dpi::kModel);
    PrepaintChildren(Form());
}

void Win32FormHandle::Activate()
{
    if (!hwnd_ || !IsWindowVisible(hwnd_))
        return;
    // The open message box keeps the front and the activation until it is answered.
    if (Win32Backend* backend = Win32Backend::Instance(); backend && backend->BoxShown())
        return;
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
}

void Win32FormHandle::WindowPositionChanged()
{
    if (placing_ || !IsWindowVisible(hwnd_))
        return;
    TCustomForm* form = Form();
    const TWindowState state = IsIconic(hwnd_) ? wsMinimized : IsZoomed(hwnd_) ? wsMaximized : wsNormal;
    if (state != form->WindowState())
        Guarded(form, [form, state] { form->WindowStateChanged(state); });
    if (state == wsMinimized || !hwnd_)
        return;
    RECT r{}, client{};
    GetWindowRect(hwnd_, &r);
    GetClientRect(hwnd_, &client);
    if (state == wsMaximized) {
        // A maximised window's frame lies off the edges of the work area: what shows of it
        // is its outer size, and what the board centres on, as with a window manager's frame.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor))
            IntersectRect(&r, &r, &monitor.rcWork);
    }
    // In the model's units.
    const unsigned dpi = Dpi();
    const TRect outer = Rect(Win32Dpi::ToModel(r.left, dpi), Win32Dpi::ToModel(r.top, dpi),
                             Win32Dpi::ToModel(r.right, dpi), Win32Dpi::ToModel(r.bottom, dpi));
    // Frames are learnt at the system's resolution only: on a screen of another, the frame's
    // parts do not scale exactly (and Wine keeps the frame of the one it started with).
    const bool framed = dpi == Win32Dpi::System() && LearnFrame(outer);
    // Restored, the model's outer size is its client area where the system has it within
    // the model's frame, which keeps the same at every resolution.
    TRect bounds = outer;
    if (state == wsNormal) {
        const TRect m = form->NonClientMargins();
        bounds = Rect(outer.Left, outer.Top, outer.Left + m.Left + Win32Dpi::ToModel(client.right, dpi) + m.Right,
                      outer.Top + m.Top + Win32Dpi::ToModel(client.bottom, dpi) + m.Bottom);
    }
    const bool sized = bounds.Width() != form->Width() || bounds.Height() != form->Height();
    if (bounds != form->BoundsRect())
        Guarded(form, [form, bounds] { form->WindowBoundsChanged(bounds); });
    else if (framed)
        Guarded(form, [form] { form->Realign(); });
    // Controls that centre themselves do so when they paint, shrinking as growing.
    if ((sized || framed) && hwnd_)
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool Win32FormHandle::LearnFrame(const TRect& outer)
{
    // The client area where the system has it: the model's frame for this kind of window
    // is what lies between it and the outer rectangle (the menu bar left to the model).
    TCustomForm* form = Form();
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(hwnd_, &client) || !ClientToScreen(hwnd_, &origin))
        return false;
    const unsigned dpi = Dpi();
    const int left = Win32Dpi::ToModel(origin.x, dpi), top = Win32Dpi::ToModel(origin.y, dpi);
    const int right = left + Win32Dpi::ToModel(client.right, dpi), bottom = top + Win32Dpi::ToModel(client.bottom, dpi);
    const bool maximized = form->WindowState() == wsMaximized;
    const TFrameMetrics before = Backend().FrameMetrics(form->BorderStyle(), maximized);
    const int menu = form->NonClientMargins().Top - before.Top;
    const TFrameMetrics frame{left - outer.Left, top - outer.Top - menu, outer.Right - right, outer.Bottom - bottom};
    if (frame.Left < 0 || frame.Top < 0 || frame.Right < 0 || frame.Bottom < 0 || frame == before)
        return false;
    Win32Backend::Instance()->LearnFrame(form->BorderStyle(), maximized, frame);
    return true;
}

bool Win32FormHandle::HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    TCustomForm* form = Form();
    switch (msg) {
    case WM_PAINT:
        painter_.PaintWindow(hwnd_);
        result = 0;
        return true;
    case WM_ERASEBKGND: result = 1; return true;
    case WM_CLOSE:
        // The model decides: closing may only hide the form, or end the program.
        Guarded(form, [form] { form->Close(); });
        result = 0;
        return true;
    case WM_ACTIVATE: {
        result = DefaultProc(msg, wParam, lParam);
        const bool active = LOWORD(wParam) != WA_INACTIVE && IsWindowVisible(hwnd_);
        Guarded(form, [form, active] {
            if (active)
                Screen->FormActivated(form);
            else
                Screen->FormDeactivated(form);
        });
        return true;
    }
    case WM_WINDOWPOSCHANGED:
        result = DefaultProc(msg, wParam, lParam);
        WindowPositionChanged();
        return true;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        TSizeConstraints* c = form->Constraints();
        // The limits are outer sizes in the model's units: their client part is scaled, the
        // frame is the screen's.
        const TRect m = form->NonClientMargins();
        RECT frame{0, 0, 0, 0};
        Win32Dpi::AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                                   GetMenu(hwnd_) != nullptr, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)),
                                   Dpi());
        auto width = [&](int outer) { return ToDevice(outer - m.Left - m.Right) + frame.right - frame.left; };
        auto height = [&](int outer) { return ToDevice(outer - m.Top - m.Bottom) + frame.bottom - frame.top; };
        if (c->MinWidth() > 0)
            info->ptMinTrackSize.x = width(c->MinWidth());
        if (c->MinHeight() > 0)
            info->ptMinTrackSize.y = height(c->MinHeight());
        if (c->MaxWidth() > 0)
            info->ptMaxTrackSize.x = width(c->MaxWidth());
        if (c->MaxHeight() > 0)
            info->ptMaxTrackSize.y = height(c->MaxHeight());
        result = 0;
        return true;
    }
    case WM_DPICHANGED: {
        // Moved to a screen of another resolution: placed where the system suggests, sized
        // as the model's layout is at the new resolution.
        dpi_ = LOWORD(wParam);
        const auto* r = reinterpret_cast<const RECT*>(lParam);
        Rescale(r->left, r->top);
        result = 0;
        return true;
    }
    case WM_GETOBJECT:
        // The menu bar as the model has it (Wine's system objects have no menus).
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_MENU)) {
            result = Win32Accessible::MenuObject(this, wParam);
            if (result != 0)
                return true;
        }
        break;
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0) {
            if (menuBar_)
                menuBar_->Command(LOWORD(wParam));
            result = 0;
            return true;
        }
        break;
    default: break;
    }
    return Win32Handle::HandleMessage(msg, wParam, lParam, result);
}
