#pragma once

#include "framework/classes/Component.h"

#include <vector>

class TCustomForm;
class TMenuItem;

// The menu bar of a form: a tree of items under Items.
class TMainMenu : public TComponent {
public:
    T_CLASS_NAME(TMainMenu)

    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    TMenuItem* Items() const { return items_; }

    // Forms that show this menu; they hear of every change.
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void Changed(bool structure);
    // Incremented on every change of the tree's shape (items added, moved or removed).
    unsigned StructureVersion() const { return structureVersion_; }

private:
    TMenuItem* items_;
    std::vector<TCustomForm*> forms_;
    unsigned structureVersion_ = 0;
};
