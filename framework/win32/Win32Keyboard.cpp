#include "framework/win32/Win32Keyboard.h"

#include "framework/backend/Guarded.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/stdctrls/CustomMemo.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Handle.h"
#include "framework/win32/Win32PaintedHandle.h"

#include <cctype>
#include <memory>
#include <string>

namespace {

// The handle of the window a key message is for, or of the nearest of its parents that is
// one of ours (the parts of a system control are not).
Win32Handle* OwnWindowOf(HWND hwnd)
{
    for (; hwnd; hwnd = GetAncestor(hwnd, GA_PARENT)) {
        if (Win32Handle* handle = Win32Handle::Of(hwnd))
            return handle;
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

// The system draws focus rectangles and mnemonic underlines once the keyboard is in use.
void ShowKeyboardCues(HWND root)
{
    SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

// The letter after the caption's first single ampersand, upper-cased ("&&" is a literal one).
char MnemonicOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        ++i;
    }
    return 0;
}

// Alt+key on a form: the first button or check box in tab order whose caption has that
// mnemonic takes the focus and acts as clicked.
bool PressMnemonic(TCustomForm* form, WPARAM key)
{
    const bool letterOrDigit = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    if (!letterOrDigit)
        return false;
    for (TWinControl* c : form->TabOrderList()) {
        const TWidgetKind kind = c->WidgetKind();
        if ((kind != wkButton && kind != wkCheckBox) || !c->Handle() || !c->CanFocus() ||
            MnemonicOf(c->Caption()) != static_cast<char>(key))
            continue;
        auto* handle = static_cast<Win32Handle*>(c->Handle());
        std::weak_ptr<bool> alive = handle->Alive();
        handle->FocusBy(0);
        if (auto a = alive.lock(); a && *a)
            Guarded(c, [handle] { handle->Command(BN_CLICKED); });
        return true;
    }
    return false;
}

} // namespace

namespace Win32Keyboard {

bool AltDown(const MSG& msg) { return (HIWORD(msg.lParam) & KF_ALTDOWN) != 0; }

TShiftState Shift()
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    return shift;
}

bool WindowKeepsKey(const MSG& msg)
{
    const WPARAM key = msg.wParam;
    // Text boxes as the Qt backend has them: one the user can type into keeps Tab and
    // Enter; one that only shows text keeps none of the keys the form acts on. (Asked, the
    // system's multi-line edit claims them all, and by Wine's rules posts itself a close
    // for Esc once asked.)
    if (Win32Handle* handle = Win32Handle::Of(msg.hwnd))
        if (auto* memo = dynamic_cast<TCustomMemo*>(handle->Control()))
            return !memo->ReadOnly() && (key == VK_TAB || key == VK_RETURN);
    MSG copy = msg;
    const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&copy));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return true;
    return key == VK_TAB && (code & DLGC_WANTTAB) != 0;
}

bool Navigate(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    // Without a focused window the system sends the keys to the active one, as system keys.
    HWND rootWindow = GetAncestor(msg.hwnd, GA_ROOT);
    Win32Handle* root = Win32Handle::Of(rootWindow);
    auto* form = root ? dynamic_cast<TCustomForm*>(root->Control()) : nullptr;
    if (!form)
        return false;
    Win32Handle* focused = OwnWindowOf(msg.hwnd);
    if (focused == root)
        focused = nullptr;
    TWinControl* control = focused ? focused->Control() : nullptr;
    auto* painted = dynamic_cast<Win32PaintedHandle*>(focused);
    const TShiftState shift = Shift();
    const auto shiftBits = static_cast<LPARAM>(shift.Bits());
    const WPARAM key = msg.wParam;

    if (AltDown(msg)) {
        // Alt with a letter is a button's mnemonic where one has it, else the menu's.
        ShowKeyboardCues(rootWindow);
        return msg.message == WM_SYSKEYDOWN && !shift.Contains(ssCtrl) && PressMnemonic(form, key);
    }
    if (shift.Contains(ssCtrl))
        return false;
    if (key == VK_TAB) {
        ShowKeyboardCues(rootWindow);
        if (painted && painted->TabWithin(shiftBits))
            return true;
        if (!painted && control && WindowKeepsKey(msg))
            return false;
        const bool back = shift.Contains(ssShift);
        TWinControl* next = nullptr;
        Guarded(form, [&] { next = form->FindNextControl(control, !back, true); });
        if (next && next->Handle())
            static_cast<Win32Handle*>(next->Handle())->FocusBy(back ? -1 : 1);
        return true;
    }
    // The model's painted controls get Enter, Esc and Space before the form's dialog keys;
    // used up here, Space makes no character.
    if (painted && (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE))
        return painted->KeyDown(key, shiftBits);
    return false;
}

} // namespace Win32Keyboard
