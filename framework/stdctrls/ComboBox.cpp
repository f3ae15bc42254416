/*
 * Keeps a combo box's list, selected index and text together. Changes to the list arrive in
 * ItemsChanged through the list's OnChange, while UserSelected adds the selection events to what
 * SetItemIndex does.
 */
#include "framework/stdctrls/ComboBox.h"

#include "framework/classes/StringList.h"

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    items_->OnChange = TNotifyEvent(this, &TComboBox::ItemsChanged);
}

TComboBox::~TComboBox() = default;

TStrings* TComboBox::Items() const { return items_.get(); }

void TComboBox::SetItems(const TStrings* value) { items_->Assign(value); }

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (style_ == value)
        return;
    style_ = value;
    SyncHandle({syStyle});
}

void TComboBox::SetItemIndex(int value)
{
    // An index out of range means no selection: with 3 items, both 3 and -2 become -1.
    if (value < -1 || value >= items_->Count())
        value = -1;
    if (itemIndex_ == value)
        return;
    itemIndex_ = value;
    SetText(value >= 0 ? items_->Strings(value) : std::string());
    SyncHandle({syState});
}

void TComboBox::UserSelected(int index)
{
    // Picking the current item again raises no events.
    if (index == itemIndex_)
        return;
    SetItemIndex(index);
    if (OnSelect)
        OnSelect(this);
    if (OnChange)
        OnChange(this);
}

void TComboBox::ItemsChanged(TObject*)
{
    // With index 2 selected, a list cut to 2 items resets the index to -1.
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    SyncHandle({syItems, syState});
}
