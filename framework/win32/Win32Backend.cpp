#include "framework/win32/Win32Backend.h"

#include "framework/backend/Guarded.h"
#include "framework/classes/Exception.h"
#include "framework/extctrls/StatusBar.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Surface.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ComboBox.h"
#include "framework/stdctrls/GroupBox.h"
#include "framework/stdctrls/ListBox.h"
#include "framework/stdctrls/Memo.h"
#include "framework/stdctrls/RichEdit.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Classes.h"
#include "framework/win32/Win32Dpi.h"
#include "framework/win32/Win32FormHandle.h"
#include "framework/win32/Win32Keyboard.h"
#include "framework/win32/Win32ListBoxHandle.h"
#include "framework/win32/Win32Model.h"
#include "framework/win32/Win32NativeHandles.h"
#include "framework/win32/Win32PaintedHandle.h"
#include "framework/win32/Win32RichEditHandle.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/Win32TimerService.h"

#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Not an owner: set by the constructor, cleared by the destructor, null when no backend lives.
Win32Backend* instance = nullptr;

} // namespace

// Per-monitor DPI awareness is declared in the programs' manifest (packaging/windows), as
// the system wants it: set at run time it would come after the runtime's first windows.
Win32Backend::Win32Backend()
{
    // Screen readers reach the windows' accessible objects through COM, served on this thread.
    comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Win32Classes::Register();
    messageWindow_ = CreateWindowExW(0, Win32Classes::Messages, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    timers_ = std::make_unique<Win32TimerService>(messageWindow_);
    instance = this;
}

Win32Backend::~Win32Backend()
{
    if (instance == this)
        instance = nullptr;
    timers_.reset();
    for (const auto& [key, font] : fonts_)
        DeleteObject(font);
    for (const auto& [rgb, brush] : brushes_)
        DeleteObject(brush);
    if (messageWindow_)
        DestroyWindow(messageWindow_);
    if (comInitialized_)
        CoUninitialize();
}

Win32Backend* Win32Backend::Instance() { return instance; }

// The casts are unchecked, so a control's WidgetKind must match its real class. Kinds without a
// case get a window the model paints itself. Throws EOutOfResources if no window came into being,
// and the half-made handle is freed on the way out.
std::unique_ptr<TWindowHandle> Win32Backend::CreateWindowHandle(TWinControl* control)
{
    std::unique_ptr<Win32Handle> handle;
    switch (control->WidgetKind()) {
    case wkForm: handle = std::make_unique<Win32FormHandle>(static_cast<TCustomForm*>(control)); break;
    case wkButton: handle = std::make_unique<Win32ButtonHandle>(static_cast<TButton*>(control)); break;
    case wkCheckBox: handle = std::make_unique<Win32CheckBoxHandle>(static_cast<TCheckBox*>(control)); break;
    case wkComboBox: handle = std::make_unique<Win32ComboBoxHandle>(static_cast<TComboBox*>(control)); break;
    case wkGroupBox: handle = std::make_unique<Win32GroupBoxHandle>(static_cast<TGroupBox*>(control)); break;
    case wkListBox: handle = std::make_unique<Win32ListBoxHandle>(static_cast<TListBox*>(control)); break;
    case wkMemo: handle = std::make_unique<Win32MemoHandle>(static_cast<TMemo*>(control)); break;
    case wkRichEdit: handle = std::make_unique<Win32RichEditHandle>(static_cast<TRichEdit*>(control)); break;
    case wkStatusBar: handle = std::make_unique<Win32StatusBarHandle>(static_cast<TStatusBar*>(control)); break;
    default: handle = std::make_unique<Win32PaintedHandle>(control); break;
    }
    if (!handle->Window())
        throw EOutOfResources("Error creating window");
    return handle;
}

bool Win32Backend::DialogKey(const MSG& msg)
{
    const WPARAM key = msg.wParam;
    // A key for no focused window comes to the active one as a system key, without Alt.
    const bool keyDown = msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && !Win32Keyboard::AltDown(msg));
    if (!keyDown || (key != VK_RETURN && key != VK_ESCAPE))
        return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0)
        return false;
    // A control that takes the key for itself (an open drop-down) keeps it.
    if (Win32Keyboard::WindowKeepsKey(msg))
        return false;
    auto* root = Win32Handle::Of(GetAncestor(msg.hwnd, GA_ROOT));
    auto* form = root ? dynamic_cast<TCustomForm*>(root->Control()) : nullptr;
    if (!form)
        return false;
    bool handled = false;
    Guarded(form, [&] { handled = form->DialogKey(key); });
    return handled;
}

void Win32Backend::Dispatch(tagMSG& msg)
{
    if (Win32Keyboard::Navigate(msg) || DialogKey(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Backend::Run()
{
    running_ = true;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                running_ = false;
                return;
            }
            Dispatch(msg);
        }
        // The queue has just run empty, paints included: the application's idle moment.
        Win32Model::Idle();
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            continue;
        WaitMessage();
    }
}

void Win32Backend::Quit()
{
    // Only a running loop ends; outside one there is nothing to end.
    if (running_)
        PostQuitMessage(0);
}

void Win32Backend::ProcessMessages()
{
    // Bounded, so that work that keeps posting more cannot hold the caller for good.
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            if (running_)
                PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop that runs us
            return;
        }
        Dispatch(msg);
    }
}

void Win32Backend::Post(std::function<void()> fn)
{
    posted_.push_back(std::move(fn));
    PostMessageW(messageWindow_, RunPostedMessage, 0, 0);
}

void Win32Backend::RunPosted()
{
    // One call per message, so that calls posted meanwhile keep their place in the queue.
    if (posted_.empty())
        return;
    // Taken off the queue before it runs: the function may pump messages and re-enter RunPosted,
    // which would otherwise run it twice.
    std::function<void()> fn = std::move(posted_.front());
    posted_.pop_front();
    Guarded(nullptr, fn);
}

void Win32Backend::TimerTicked(int id) { timers_->Tick(id); }

TScreenMetrics Win32Backend::ScreenMetrics()
{
    // In the model's units: pixels at 96 dpi, whatever the screen's resolution.
    const unsigned dpi = Win32Dpi::System();
    auto model = [dpi](int v) { return Win32Dpi::ToModel(v, dpi); };
    TScreenMetrics m;
    m.Width = model(GetSystemMetrics(SM_CXSCREEN));
    m.Height = model(GetSystemMetrics(SM_CYSCREEN));
    m.PixelsPerInch = static_cast<int>(Win32Dpi::kModel);
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        m.WorkArea = Rect(model(work.left), model(work.top), model(work.right), model(work.bottom));
    else
        m.WorkArea = Rect(0, 0, m.Width, m.Height);
    return m;
}

TPoint Win32Backend::CursorPos()
{
    POINT p{};
    ::GetCursorPos(&p);
    const unsigned dpi = Win32Dpi::System();
    return {Win32Dpi::ToModelFloor(p.x, dpi), Win32Dpi::ToModelFloor(p.y, dpi)};
}

TFrameMetrics Win32Backend::FrameMetrics(TFormBorderStyle style, bool maximized)
{
    if (auto it = frames_.find({static_cast<int>(style), maximized}); it != frames_.end())
        return it->second;
    DWORD windowStyle = 0, exStyle = 0;
    Win32FormHandle::WindowStyles(style, false, windowStyle, exStyle);
    // The frame at the model's 96 dpi, so that a layout's outer size leaves the same client
    // area at every resolution; the window gets the screen's own frame around it
    // (Win32FormHandle).
    RECT r{0, 0, 0, 0};
    if (!Win32Dpi::AdjustWindowRect(&r, windowStyle, false, exStyle, Win32Dpi::kModel))
        return TBackend::FrameMetrics(style, false);
    // A maximised window's sizing border lies off the edges of the work area on every side;
    // what shows is the caption.
    if (maximized)
        return {0, -r.top - r.bottom, 0, 0};
    return {-r.left, -r.top, r.right, r.bottom};
}

void Win32Backend::LearnFrame(TFormBorderStyle style, bool maximized, const TFrameMetrics& frame)
{
    frames_[{static_cast<int>(style), maximized}] = frame;
}

int Win32Backend::MenuBarHeight() { return Win32Dpi::SystemMetric(SM_CYMENU, Win32Dpi::kModel); }

int Win32Backend::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // Owned by the form the user is at (else the main form), so that it opens in front of
    // it; the system disables the owner, and every other window of ours waits as well.
    TCustomForm* ownerForm = Win32Model::MessageBoxOwner();
    auto* ownerHandle = ownerForm ? static_cast<Win32Handle*>(ownerForm->Handle()) : nullptr;
    HWND owner = ownerHandle ? ownerHandle->Window() : nullptr;
    bool stayOnTopShown = false;
    const std::size_t blockedBefore = blockedByBox_.size();
    ++boxDepth_;
    if (Screen)
        for (TCustomForm* form : Screen->FormList()) {
            auto* handle = static_cast<Win32Handle*>(form->Handle());
            HWND window = handle ? handle->Window() : nullptr;
            if (!window)
                continue;
            stayOnTopShown |= form->FormStyle() == fsStayOnTop && IsWindowVisible(window);
            if (window != owner)
                BlockForBox(window);
        }
    // Above our own stay-on-top windows, which it blocks: behind them it could not be reached.
    if (stayOnTopShown)
        flags |= MB_TOPMOST;
    // Without an owner the system disables the thread's windows itself.
    const int answer =
        MessageBoxW(owner, ToWide(text).c_str(), ToWide(caption).c_str(), flags | (owner ? 0u : MB_TASKMODAL));
    --boxDepth_;
    for (std::size_t i = blockedBefore; i < blockedByBox_.size(); ++i)
        if (IsWindow(blockedByBox_[i]))
            EnableWindow(blockedByBox_[i], TRUE);
    blockedByBox_.resize(blockedBefore);
    return answer != 0 ? answer : IDCANCEL;
}

void Win32Backend::BlockForBox(HWND__* window)
{
    if (boxDepth_ == 0 || !IsWindowEnabled(window))
        return;
    EnableWindow(window, FALSE);
    blockedByBox_.push_back(window);
}

TTimerService& Win32Backend::Timers() { return *timers_; }

HFONT__* Win32Backend::Font(const TFont& font, unsigned dpi)
{
    const TFontStyles s = font.Style();
    const unsigned styles = (s.Contains(fsBold) ? 1u : 0u) | (s.Contains(fsItalic) ? 2u : 0u) |
                            (s.Contains(fsUnderline) ? 4u : 0u) | (s.Contains(fsStrikeOut) ? 8u : 0u);
    const auto key = std::make_tuple(font.Name(), font.Height(), styles, static_cast<int>(font.Charset()), dpi);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    // Heights mean what the classic font's mean: negative is the character height in
    // pixels, positive the cell height.
    HFONT f =
        CreateFontW(Win32Dpi::ToDevice(font.Height(), dpi), 0, 0, 0, (styles & 1) ? FW_BOLD : FW_NORMAL,
                    (styles & 2) != 0, (styles & 4) != 0, (styles & 8) != 0, font.Charset(), OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, ToWide(font.Name()).c_str());
    NONCLIENTMETRICSW metrics{};
    if (!f && Win32Dpi::NonClientMetrics(&metrics, dpi))
        f = CreateFontIndirectW(&metrics.lfMessageFont); // the system's own, at that resolution
    if (!f)
        f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_[key] = f;
    return f;
}

HBRUSH__* Win32Backend::Brush(std::uint32_t rgb)
{
    // A new slot starts null. If creation fails it stays null, and the next call tries again.
    auto& brush = brushes_[rgb];
    if (!brush)
        brush = CreateSolidBrush(static_cast<COLORREF>(rgb));
    return brush;
}

TPoint Win32Backend::MeasureText(const TFont& font, const std::string& text, int width, unsigned format)
{
    // As the screen draws it, in the model's units rounded up, so that the text fits the
    // room made for it at any resolution.
    const unsigned dpi = Win32Dpi::System();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font(font, dpi));
    RECT r{0, 0, (format & DT_WORDBREAK) && width > 0 ? Win32Dpi::ToDevice(width, dpi) : 1 << 20, 0};
    int height = 0;
    const std::wstring wide = ToWide(text);
    if (!text.empty())
        height = ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_CALCRECT);
    if (text.empty() || height == 0) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        r.right = r.left;
        height = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return {Win32Dpi::ToModelCeil(r.right - r.left, dpi),
            Win32Dpi::ToModelCeil(std::max<int>(height, static_cast<int>(r.bottom - r.top)), dpi)};
}

void Win32Backend::PaintText(const TSurface& surface, const TRect& clip, const TRect& rect, const TFont& font,
                             const std::string& text, unsigned format)
{
    const TRect area = IntersectRect(IntersectRect(clip, rect), Rect(0, 0, surface.Width, surface.Height));
    if (area.IsEmpty() || text.empty())
        return;
    const int w = area.Width(), h = area.Height();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return;
    // The text goes over what the surface holds there.
    auto* pixels = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * w * 4,
                    surface.Bits + (area.Top + y) * surface.Stride + area.Left * 4, static_cast<std::size_t>(w) * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // The rectangles are the surface's pixels; the font is sized in the model's units, so a
    // scaled surface gets the text at its own resolution.
    const unsigned dpi = static_cast<unsigned>(std::lround(Win32Dpi::kModel * surface.Scale));
    HGDIOBJ oldFont = SelectObject(dc, Font(font, dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(font.Color())));
    RECT r{rect.Left - area.Left, rect.Top - area.Top, rect.Right - area.Left, rect.Bottom - area.Top};
    const std::wstring wide = ToWide(text);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format & ~DT_CALCRECT);
    GdiFlush();
    // The model's surfaces keep the fourth byte 0.
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = surface.Bits + (area.Top + y) * surface.Stride + area.Left * 4;
        std::memcpy(row, pixels + static_cast<std::ptrdiff_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
        for (int x = 0; x < w; ++x)
            row[x * 4 + 3] = 0;
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

namespace {
// Linking this library (an object library, so nothing is dropped) is what makes the
// programs' windows Win32 windows.
const bool registered =
    RegisterScreenBackend([]() -> std::unique_ptr<TBackend> { return std::make_unique<Win32Backend>(); });
} // namespace
