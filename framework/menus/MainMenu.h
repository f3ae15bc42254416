#pragma once

#include "framework/classes/Component.h"

#include <vector>

class TMenuHost;
class TMenuItem;

// The menu bar of a form: a tree of items under Items.
class TMainMenu : public TComponent {
public:
    T_CLASS_NAME(TMainMenu)

    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    TMenuItem* Items() const { return items_; }

    // Those that show this menu (forms); they hear of every change.
    void AddHost(TMenuHost* host);
    void RemoveHost(TMenuHost* host);
    void Changed(bool structure);
    // Incremented on every change of the tree's shape (items added, moved or removed).
    unsigned StructureVersion() const { return structureVersion_; }

private:
    TMenuItem* items_;
    std::vector<TMenuHost*> hosts_;
    unsigned structureVersion_ = 0;
};
