// The test's view of windows on the Win32 backend.
#include "framework/win32/Win32Api.h"

#include <commdlg.h>

#include "tests/support/NativeWindow.h"

#include "framework/backend/Backend.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/win32/Win32Handle.h"
#include "framework/win32/Win32Model.h"

namespace {

HWND WindowOf(TWinControl* control) { return static_cast<Win32Handle*>(control->Handle())->Window(); }

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

bool OfClass(HWND window, const char* name)
{
    char actual[64] = "";
    return window && GetClassNameA(window, actual, sizeof actual) && lstrcmpiA(actual, name) == 0;
}

void Deliver()
{
    if (!Win32Model::ProcessMessages())
        Backend().ProcessMessages();
}

UINT VirtualKey(TKey key)
{
    switch (key) {
    case TKey::Tab: return VK_TAB;
    case TKey::Return:
    case TKey::Enter: return VK_RETURN;
    case TKey::Space: return VK_SPACE;
    case TKey::Escape: return VK_ESCAPE;
    case TKey::Down: return VK_DOWN;
    }
    return 0;
}

// The key's message parameter as the keyboard driver gives it: once, its scan code, the
// keypad's Enter marked as an extended key, and for a release its previous and new state.
LPARAM KeyParam(TKey key, bool release)
{
    const UINT scan = MapVirtualKeyA(VirtualKey(key), MAPVK_VK_TO_VSC);
    LPARAM l = 1 | static_cast<LPARAM>(scan & 0xFF) << 16;
    if (key == TKey::Enter)
        l |= LPARAM{1} << 24;
    if (release)
        l |= LPARAM{3} << 30;
    return l;
}

// Shift held down for the thread while a key is delivered.
class TShiftHeld {
public:
    explicit TShiftHeld(bool on) : on_(on)
    {
        if (!on_)
            return;
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        SetKeyboardState(state);
    }
    ~TShiftHeld()
    {
        if (on_)
            SetKeyboardState(saved_);
    }

private:
    bool on_;
    BYTE saved_[256]{};
};

} // namespace

namespace native {

TShot Grab(TWinControl* control)
{
    HWND window = WindowOf(control);
    // Painted now, children included, then read back from the window's own pixels.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(window, &client);
    TShot shot;
    shot.Width = client.right;
    shot.Height = client.bottom;
    if (shot.Width <= 0 || shot.Height <= 0)
        return shot;
    shot.Pixels.assign(static_cast<std::size_t>(shot.Width) * static_cast<std::size_t>(shot.Height), 0u);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shot.Width;
    info.bmiHeader.biHeight = -shot.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.Width, shot.Height, source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < shot.Pixels.size(); ++i)
        shot.Pixels[i] = p[i] & 0xFFFFFFu;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return shot;
}

bool Shown(TWinControl* control) { return IsWindowVisible(WindowOf(control)) != FALSE; }

TRect ClientOnScreen(TWinControl* control)
{
    HWND window = WindowOf(control);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return ::Bounds(origin.x, origin.y, client.right, client.bottom);
}

TRect Placement(TWinControl* control)
{
    HWND window = WindowOf(control);
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return Rect(r.left, r.top, r.right, r.bottom);
}

int MenuBarEntries(TCustomForm* form)
{
    HMENU bar = GetMenu(WindowOf(form));
    return bar ? GetMenuItemCount(bar) : 0;
}

std::string ShownText(TWinControl* control)
{
    HWND window = WindowOf(control);
    if (OfClass(window, STATUSCLASSNAMEA)) {
        // A simple bar's one text is read as part 0.
        const int length = LOWORD(SendMessageW(window, SB_GETTEXTLENGTHW, 0, 0));
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(window, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return Utf8(text);
    }
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    // Edit controls break lines with "\r\n", rich edits paragraphs with "\r".
    std::wstring lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            lines.push_back(L'\n');
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            lines.push_back(text[i]);
        }
    }
    return Utf8(lines);
}

std::vector<std::string> ShownItems(TWinControl* combo)
{
    HWND window = WindowOf(combo);
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
        SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
        items.push_back(Utf8(text));
    }
    return items;
}

std::vector<std::string> MenuBarCaptions(TCustomForm* form)
{
    std::vector<std::string> captions;
    HMENU bar = GetMenu(WindowOf(form));
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        wchar_t text[256] = L"";
        GetMenuStringW(bar, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        captions.push_back(Utf8(text));
    }
    return captions;
}

void PickItem(TWinControl* combo, int index)
{
    HWND window = WindowOf(combo);
    SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The list tells its parent, as it does when the user picks.
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(window));
    Deliver();
}

void TypeText(TWinControl* memo, const std::string& utf8)
{
    HWND window = WindowOf(memo);
    // Replacing the selection is what typing does; it tells the parent of the change.
    SendMessageW(window, EM_SETSEL, 0, -1);
    std::wstring text = Wide(utf8);
    for (std::size_t at = 0; (at = text.find(L'\n', at)) != std::wstring::npos; at += 2)
        text.insert(at, 1, L'\r');
    SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    Deliver();
}

TRect RowArea(TWinControl* list)
{
    RECT r{};
    GetClientRect(WindowOf(list), &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

TRect RowRect(TWinControl* list, int row)
{
    RECT r{};
    SendMessageW(WindowOf(list), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return Rect(r.left, r.top, r.right, r.bottom);
}

int SelectedRow(TWinControl* list)
{
    const LRESULT row = SendMessageW(WindowOf(list), LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? -1 : static_cast<int>(row);
}

void ClickInRows(TWinControl* list, TPoint p)
{
    HWND window = WindowOf(list);
    const LPARAM at = MAKELPARAM(p.X, p.Y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    Deliver();
}

void ClickRow(TWinControl* list, int row)
{
    const TRect r = RowRect(list, row);
    ClickInRows(list, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

namespace {

// The format at [start, end) of a rich edit, read through its selection, which is put back
// with the scroll position afterwards.
TShownFormat FormatAt(HWND window, LONG start, LONG end)
{
    CHARRANGE saved{};
    POINT scroll{};
    SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    SendMessageW(window, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    SendMessageW(window, EM_HIDESELECTION, TRUE, 0);
    CHARRANGE range{start, end};
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT2W f{};
    f.cbSize = sizeof f;
    SendMessageW(window, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    SendMessageW(window, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    SendMessageW(window, EM_HIDESELECTION, FALSE, 0);
    TShownFormat shown;
    shown.Found = true;
    shown.Bold = (f.dwMask & CFM_BOLD) && (f.dwEffects & CFE_BOLD);
    shown.Points = f.yHeight / 20.0;
    shown.Color = static_cast<TColor>(f.crTextColor & 0xFFFFFF);
    shown.Family = Utf8(f.szFaceName);
    shown.Italic = (f.dwMask & CFM_ITALIC) && (f.dwEffects & CFE_ITALIC);
    shown.Underline = (f.dwMask & CFM_UNDERLINE) && (f.dwEffects & CFE_UNDERLINE);
    if ((f.dwMask & CFM_SUBSCRIPT) && (f.dwEffects & CFE_SUBSCRIPT))
        shown.Position = TRichPosition::Subscript;
    else if ((f.dwMask & CFM_SUPERSCRIPT) && (f.dwEffects & CFE_SUPERSCRIPT))
        shown.Position = TRichPosition::Superscript;
    return shown;
}

} // namespace

TShownFormat FormatOfText(TWinControl* edit, const std::string& utf8)
{
    HWND window = WindowOf(edit);
    const std::wstring text = Wide(utf8);
    FINDTEXTEXW find{};
    find.chrg = {0, -1};
    find.lpstrText = text.c_str();
    const LRESULT at = SendMessageW(window, EM_FINDTEXTEXW, FR_DOWN | FR_MATCHCASE, reinterpret_cast<LPARAM>(&find));
    if (at < 0 || text.empty())
        return {};
    return FormatAt(window, find.chrgText.cpMax - 1, find.chrgText.cpMax);
}

TShownFormat FormatOfParagraph(TWinControl* edit, int paragraph)
{
    // The box's own text, one "\r" per paragraph mark, so that offsets are its positions.
    HWND window = WindowOf(edit);
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT n = SendMessageW(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    get.flags = GT_DEFAULT;
    get.codepage = 1200;
    const LRESULT got =
        SendMessageW(window, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    std::size_t start = 0;
    for (int i = 0; i < paragraph; ++i) {
        const std::size_t mark = text.find(L'\r', start);
        if (mark == std::wstring::npos)
            return {};
        start = mark + 1;
    }
    return FormatAt(window, static_cast<LONG>(start), static_cast<LONG>(start) + 1);
}

TScrollState VerticalScroll(TWinControl* control)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(WindowOf(control), SB_VERT, &info))
        return {};
    return {info.nMax - info.nMin + 1 > static_cast<int>(info.nPage), info.nPos};
}

int CaretPosition(TWinControl* edit)
{
    CHARRANGE range{};
    SendMessageW(WindowOf(edit), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range.cpMin;
}

void Close(TCustomForm* form) { SendMessageA(WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0); }

void ResizeClient(TCustomForm* form, int width, int height)
{
    HWND window = WindowOf(form);
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, width + (outer.right - outer.left) - client.right,
                 height + (outer.bottom - outer.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveClient(TCustomForm* form, int x, int y)
{
    HWND window = WindowOf(form);
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    SetWindowPos(window, nullptr, x - (origin.x - outer.left), y - (origin.y - outer.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ClickButton(TWinControl* button)
{
    char name[16] = "";
    HWND window = WindowOf(button);
    if (!window || !GetClassNameA(window, name, sizeof name) || lstrcmpiA(name, "Button") != 0)
        return false;
    SendMessageA(window, BM_CLICK, 0, 0);
    return true;
}

bool HasFocus(TWinControl* control) { return GetFocus() != nullptr && GetFocus() == WindowOf(control); }

bool PressKey(TKey key, bool shift)
{
    HWND target = GetFocus();
    if (!target)
        return false;
    TShiftHeld held(shift);
    PostMessageA(target, WM_KEYDOWN, VirtualKey(key), KeyParam(key, false));
    Deliver();
    if (GetFocus() == target) {
        PostMessageA(target, WM_KEYUP, VirtualKey(key), KeyParam(key, true));
        Deliver();
    }
    return true;
}

void PressKeyOn(TWinControl* control, TKey key)
{
    PostMessageA(WindowOf(control), WM_KEYDOWN, VirtualKey(key), KeyParam(key, false));
    Deliver();
}

void MoveRealPointer(TPoint p) { SetCursorPos(p.X, p.Y); }

namespace {
constexpr UINT_PTR kRepaintLogId = 0x7E57;
}

struct TRepaintLog::Impl {
    HWND Window = nullptr;
    HRGN Asked = nullptr;

    static LRESULT CALLBACK Watch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        if (msg == WM_PAINT) {
            auto* self = reinterpret_cast<Impl*>(data);
            HRGN update = CreateRectRgn(0, 0, 0, 0);
            if (GetUpdateRgn(hwnd, update, FALSE) != ERROR)
                CombineRgn(self->Asked, self->Asked, update, RGN_OR);
            DeleteObject(update);
        }
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
};

TRepaintLog::TRepaintLog(TCustomForm* form) : impl_(std::make_unique<Impl>())
{
    impl_->Window = WindowOf(form);
    impl_->Asked = CreateRectRgn(0, 0, 0, 0);
    SetWindowSubclass(impl_->Window, &Impl::Watch, kRepaintLogId, reinterpret_cast<DWORD_PTR>(impl_.get()));
}

TRepaintLog::~TRepaintLog()
{
    if (IsWindow(impl_->Window))
        RemoveWindowSubclass(impl_->Window, &Impl::Watch, kRepaintLogId);
    DeleteObject(impl_->Asked);
}

bool TRepaintLog::Covers(const TRect& r) const
{
    HRGN want = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    const int left = CombineRgn(want, want, impl_->Asked, RGN_DIFF);
    DeleteObject(want);
    return left == NULLREGION;
}

TRect TRepaintLog::Extent() const
{
    RECT b{};
    GetRgnBox(impl_->Asked, &b);
    return Rect(b.left, b.top, b.right, b.bottom);
}

} // namespace native
