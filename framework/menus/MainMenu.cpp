#include "framework/menus/MainMenu.h"

#include "framework/forms/CustomForm.h"
#include "framework/menus/MenuItem.h"

#include <algorithm>

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) { items_->menu_ = this; }

TMainMenu::~TMainMenu()
{
    MarkDestroying();
    for (TCustomForm* f : std::vector<TCustomForm*>(forms_))
        f->SetMenu(nullptr);
    items_->menu_ = nullptr;
    DestroyComponents();
}

void TMainMenu::AddForm(TCustomForm* form)
{
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end())
        forms_.push_back(form);
}

void TMainMenu::RemoveForm(TCustomForm* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

void TMainMenu::Changed(bool structure)
{
    if (IsDestroying())
        return;
    if (structure)
        ++structureVersion_;
    for (TCustomForm* f : forms_)
        f->MenuChanged();
}
