#pragma once

#include <map>
#include <memory>
#include <vector>

struct HMENU__;
struct HWND__;
class TCustomForm;
class TMenuItem;

// The menu bar of a form's window, built from the form's main menu. Item state
// (caption, check, enabled) is refreshed in place; a change of the tree's shape
// rebuilds the bar.
class Win32MenuBar {
public:
    Win32MenuBar(HWND__* window, TCustomForm* form);
    ~Win32MenuBar();

    void Update();
    // Menus change from inside paints and menu commands: rebuild from the loop.
    void ScheduleUpdate();
    // The user chose the entry with this command id.
    void Command(unsigned id);

private:
    struct Entry {
        TMenuItem* Item;
        HMENU__* Menu;     // the menu that holds it
        unsigned Position; // its place there
        HMENU__* Sub;      // its own menu, for an entry with sub-entries
        unsigned Id;       // its command id, for an entry without
    };
    void Drop();
    void Build(TMenuItem* parent, HMENU__* menu);
    void Refresh(const Entry& entry);

    HWND__* window_;
    TCustomForm* form_;
    HMENU__* bar_ = nullptr;
    std::vector<Entry> entries_;
    std::map<unsigned, TMenuItem*> commands_;
    unsigned builtVersion_ = ~0u;
    bool pending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
