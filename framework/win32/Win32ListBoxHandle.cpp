#include "framework/win32/Win32ListBoxHandle.h"

#include "framework/classes/Strings.h"
#include "framework/stdctrls/ListBox.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Backend.h"
#include "framework/win32/Win32Text.h"

#include <algorithm>
#include <string>

namespace {
const TSyncItems kAll{syBounds, syEnabled, syFont, syColor, syItems, syState, syZOrder, syVisible};
} // namespace

Win32ListBoxHandle::Win32ListBoxHandle(TListBox* box) : Win32Handle(box)
{
    HWND w = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTBOXW, L"",
                             WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS |
                                 LBS_NOINTEGRALHEIGHT,
                             box->Left(), box->Top(), box->Width(), box->Height(), ParentWindow(box), nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!w)
        return;
    Attach(w);
    Sync(kAll);
}

void Win32ListBoxHandle::Command(unsigned code)
{
    if (code != LBN_SELCHANGE || syncing_)
        return;
    auto* box = static_cast<TListBox*>(control_);
    const int row = static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
    std::weak_ptr<bool> alive = Alive();
    if (row >= 0)
        box->UserSelected(row);
    // OnClick may have changed the selection again.
    if (auto a = alive.lock(); a && *a)
        Sync({syState});
}

void Win32ListBoxHandle::SyncKind(TSyncItems what)
{
    if (what.Contains(syFont))
        FitTabStop(0, static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)), true);
    if (what.Contains(syItems))
        ShowEdit();
    if (what.Contains(syItems) || what.Contains(syState))
        ShowSelection();
    if (what.Contains(syColor))
        ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32ListBoxHandle::Rebuild()
{
    const TStrings& items = *static_cast<TListBox*>(control_)->Items();
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < items.Count(); ++i)
        SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(items.Strings(i)).c_str()));
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    FitTabStop(0, items.Count(), true);
}

void Win32ListBoxHandle::ShowEdit()
{
    auto* box = static_cast<TListBox*>(control_);
    const TStrings& items = *box->Items();
    const TListBox::TItemsChange& change = box->LastItemsChange();
    const int rows = static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0));
    // A change that does not fit what the list shows is shown by building the rows anew.
    if (change.Index < 0 || change.Index + change.Removed > rows ||
        rows - change.Removed + change.Inserted != items.Count()) {
        Rebuild();
        return;
    }
    const int kept = std::min(change.Removed, change.Inserted);
    const int selected = static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0));
    for (int i = change.Index; i < change.Index + kept; ++i) {
        // A list box has no "set text": a row is replaced by deleting and inserting it.
        SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(ToWide(items.Strings(i)).c_str()));
    }
    for (int i = kept; i < change.Removed; ++i)
        SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(change.Index + kept), 0);
    for (int i = kept; i < change.Inserted; ++i)
        SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(change.Index + i),
                     reinterpret_cast<LPARAM>(ToWide(items.Strings(change.Index + i)).c_str()));
    if (selected >= 0 && selected >= change.Index && selected < change.Index + kept)
        SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    FitTabStop(change.Index, change.Index + change.Inserted, false);
}

void Win32ListBoxHandle::ShowSelection()
{
    const int index = static_cast<TListBox*>(control_)->ItemIndex();
    if (static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)) != index)
        SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32ListBoxHandle::FitTabStop(int first, int last, bool restart)
{
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, Win32Backend::Instance()->Font(*control_->Font(), Dpi()));
    // The average character width as the list itself works it out.
    SIZE alphabet{};
    GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    const int average = std::max<int>(1, (alphabet.cx / 26 + 1) / 2);
    if (restart)
        tabStopFit_.Restart();
    std::wstring text;
    for (int i = first; i < last; ++i) {
        const LRESULT length = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0)
            continue;
        text.assign(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        const std::size_t tab = text.find(L'\t');
        if (tab == std::wstring::npos || tab >= static_cast<std::size_t>(length))
            continue;
        SIZE lead{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(tab), &lead);
        tabStopFit_.Lead(lead.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    // A classic stop is 32 of the list's dialog units.
    const int stop = 32 * tabStopFit_.Stops(average);
    if (stop == tabStop_)
        return;
    tabStop_ = stop;
    int stops[1] = {stop};
    SendMessageW(hwnd_, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}
