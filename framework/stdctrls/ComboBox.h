#pragma once

#include "framework/controls/WinControl.h"

#include <array>
#include <memory>

class TStrings;
class TStringList;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TComboBoxStyle)
{
    return std::to_array<const char*>(
        {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
}
static_assert(EnumNames(TComboBoxStyle{}).size() == csOwnerDrawVariable + 1);

// A combo box; with csDropDownList the user can only pick one of Items.
class TComboBox : public TWinControl {
public:
    T_CLASS_NAME(TComboBox)

    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TWidgetKind WidgetKind() const override { return wkComboBox; }
    TAccessibleRole AccessibleRole() const override { return arComboBox; }

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle value);
    TStrings* Items() const;
    void SetItems(const TStrings* value);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value) { itemHeight_ = value; }

    // The user picked an item on screen.
    void UserSelected(int index);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

private:
    void ItemsChanged(TObject* Sender);

    TComboBoxStyle style_ = csDropDown;
    std::unique_ptr<TStringList> items_;
    int itemIndex_ = -1;
    int itemHeight_ = 13;
};
