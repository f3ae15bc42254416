#include "framework/menus/MainMenu.h"

#include "framework/menus/MenuHost.h"
#include "framework/menus/MenuItem.h"

#include <algorithm>

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) { items_->menu_ = this; }

TMainMenu::~TMainMenu()
{
    MarkDestroying();
    for (TMenuHost* host : std::vector<TMenuHost*>(hosts_))
        host->MenuGone();
    items_->menu_ = nullptr;
    DestroyComponents();
}

void TMainMenu::AddHost(TMenuHost* host)
{
    if (std::find(hosts_.begin(), hosts_.end(), host) == hosts_.end())
        hosts_.push_back(host);
}

void TMainMenu::RemoveHost(TMenuHost* host)
{
    hosts_.erase(std::remove(hosts_.begin(), hosts_.end(), host), hosts_.end());
}

void TMainMenu::Changed(bool structure)
{
    if (IsDestroying())
        return;
    if (structure)
        ++structureVersion_;
    for (TMenuHost* host : hosts_)
        host->MenuChanged();
}
