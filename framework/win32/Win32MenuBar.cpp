#include "framework/win32/Win32MenuBar.h"

#include "framework/backend/Backend.h"
#include "framework/backend/Guarded.h"
#include "framework/forms/CustomForm.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Text.h"

#include <string>

namespace {
// Command ids of menu entries start above those the system uses for its own.
constexpr unsigned kFirstCommand = 100;
} // namespace

Win32MenuBar::Win32MenuBar(HWND__* window, TCustomForm* form) : window_(window), form_(form) {}

Win32MenuBar::~Win32MenuBar()
{
    *alive_ = false;
    Drop();
}

void Win32MenuBar::Drop()
{
    entries_.clear();
    commands_.clear();
    if (!bar_)
        return;
    // A window that is still there lets go of it first; a destroyed one took it along.
    if (IsWindow(window_) && GetMenu(window_) == bar_) {
        SetMenu(window_, nullptr);
        DestroyMenu(bar_);
    }
    bar_ = nullptr;
}

void Win32MenuBar::ScheduleUpdate()
{
    if (pending_)
        return;
    pending_ = true;
    std::weak_ptr<bool> alive = alive_;
    Backend().Post([this, alive] {
        if (auto a = alive.lock(); a && *a)
            Update();
    });
}

void Win32MenuBar::Update()
{
    pending_ = false;
    TMainMenu* menu = form_->Menu();
    if (!menu) {
        Drop();
        return;
    }
    if (bar_ && builtVersion_ == menu->StructureVersion()) {
        for (const Entry& e : entries_)
            Refresh(e);
        DrawMenuBar(window_);
        return;
    }
    // The new bar takes the old one's place in one step: a window without its bar for a
    // moment would report a taller client area to the model, and then the right one again.
    HMENU__* previous = bar_;
    const bool attached = previous && IsWindow(window_) && GetMenu(window_) == previous;
    entries_.clear();
    commands_.clear();
    bar_ = CreateMenu();
    Build(menu->Items(), bar_);
    builtVersion_ = menu->StructureVersion();
    SetMenu(window_, bar_);
    if (attached)
        DestroyMenu(previous);
    DrawMenuBar(window_);
}

void Win32MenuBar::Build(TMenuItem* parent, HMENU__* menu)
{
    unsigned position = 0;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible())
            continue;
        Entry entry{item, menu, position++, nullptr, 0};
        if (item->Count() > 0) {
            entry.Sub = CreatePopupMenu();
            Build(item, entry.Sub);
            AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(entry.Sub),
                        ToWide(item->Caption()).c_str());
        } else {
            entry.Id = kFirstCommand + static_cast<unsigned>(commands_.size());
            commands_[entry.Id] = item;
            AppendMenuW(menu, MF_STRING, entry.Id, ToWide(item->Caption()).c_str());
        }
        entries_.push_back(entry);
        Refresh(entry);
    }
}

void Win32MenuBar::Refresh(const Entry& e)
{
    // Caption and state only: the entry's sub-menu stays as it is.
    std::wstring caption = ToWide(e.Item->Caption());
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_STRING;
    info.fState = (e.Item->Checked() ? MFS_CHECKED : MFS_UNCHECKED) | (e.Item->Enabled() ? MFS_ENABLED : MFS_DISABLED);
    info.dwTypeData = caption.data();
    SetMenuItemInfoW(e.Menu, e.Position, TRUE, &info);
}

void Win32MenuBar::Command(unsigned id)
{
    auto it = commands_.find(id);
    if (it == commands_.end())
        return;
    TMenuItem* item = it->second;
    std::weak_ptr<bool> alive = alive_;
    Guarded(item, [item] { item->Click(); });
    // The model's state decides the check marks. The command may have closed and freed
    // the window (and this with it).
    if (auto a = alive.lock(); a && *a)
        ScheduleUpdate();
}
