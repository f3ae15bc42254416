#include "framework/stdctrls/ListBox.h"

#include "framework/stdctrls/ListBoxStrings.h"

#include <algorithm>

namespace {

// One change that has the effect of first then second (second counted in the rows that
// first left). The rows between two separate edits count as replaced by themselves.
TListBox::TItemsChange Merge(const TListBox::TItemsChange& first, const TListBox::TItemsChange& second)
{
    const int start = std::min(first.Index, second.Index);
    const int end = std::max(first.Index + first.Inserted, second.Index + second.Removed);
    return {start, end - start - first.Inserted + first.Removed, end - start - second.Removed + second.Inserted};
}

} // namespace

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TListBoxStrings>(this))
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
}

TListBox::~TListBox() = default;

TStrings* TListBox::Items() const { return items_.get(); }

void TListBox::SetItems(const TStrings* value) { items_->Assign(value); }

void TListBox::SetItemIndex(int value)
{
    if (IsLoading()) {
        loadedItemIndex_ = value;
        return;
    }
    if (value < -1 || value >= items_->Count())
        value = -1;
    if (itemIndex_ == value)
        return;
    itemIndex_ = value;
    SyncHandle({syState});
}

void TListBox::SetSorted(bool value)
{
    if (sorted_ == value)
        return;
    sorted_ = value;
    if (sorted_)
        items_->Sort();
}

void TListBox::UserSelected(int index)
{
    if (index < 0 || index >= items_->Count() || index == itemIndex_)
        return;
    SetItemIndex(index);
    Click();
}

void TListBox::Loaded()
{
    TWinControl::Loaded();
    if (loadedItemIndex_) {
        const int value = *loadedItemIndex_;
        loadedItemIndex_.reset();
        SetItemIndex(value);
    }
}

void TListBox::ItemsEdited(const TItemsChange& change)
{
    if (itemIndex_ >= change.Index + change.Removed)
        itemIndex_ += change.Inserted - change.Removed;
    else if (itemIndex_ >= change.Index && change.Removed != change.Inserted)
        itemIndex_ = -1;
    pending_ = pending_ ? Merge(*pending_, change) : change;
}

void TListBox::ShowItemsEdits()
{
    if (!pending_)
        return;
    lastChange_ = *pending_;
    pending_.reset();
    SyncHandle({syItems, syState});
}
