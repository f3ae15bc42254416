#pragma once

#include "framework/controls/WinControl.h"

#include <memory>
#include <optional>

class TStrings;
class TListBoxStrings;

// A list of text lines of which the user can select one. Items belong to the box; an
// edit of some lines reaches the window as those lines alone, so a line that is
// replaced many times a second neither rebuilds the list nor moves its selection.
class TListBox : public TWinControl {
public:
    T_CLASS_NAME(TListBox)

    // Rows [Index, Index + Removed) of the list as it was became rows
    // [Index, Index + Inserted) of the list as it is.
    struct TItemsChange {
        int Index = 0;
        int Removed = 0;
        int Inserted = 0;
        bool operator==(const TItemsChange&) const = default;
    };

    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TWidgetKind WidgetKind() const override { return wkListBox; }
    TAccessibleRole AccessibleRole() const override { return arList; }

    TStrings* Items() const;
    void SetItems(const TStrings* value);
    // The selected item, -1 for none. A value outside the items selects none. The
    // selection stays with its item when lines before it come or go, and ends when the
    // item itself is deleted; a line replaced in place stays selected.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    // Items added go to their place in case-insensitive order; turning it on sorts the
    // items there are. Insert and a replaced line keep the place they are given.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);

    // The user selected an item on screen: raises OnClick when the selection changed.
    void UserSelected(int index);
    // For the screen backend, while it shows a change of the items: the rows it touched.
    const TItemsChange& LastItemsChange() const { return lastChange_; }

protected:
    void Loaded() override;

private:
    friend class TListBoxStrings;
    // Called by the items after each edit, before they announce it.
    void ItemsEdited(const TItemsChange& change);
    // Shows the edits gathered so far; the items call it when no update is open.
    void ShowItemsEdits();

    std::unique_ptr<TListBoxStrings> items_;
    int itemIndex_ = -1;
    bool sorted_ = false;
    // Layouts may store ItemIndex before Items: it is applied once the layout is read.
    std::optional<int> loadedItemIndex_;
    std::optional<TItemsChange> pending_;
    TItemsChange lastChange_;
};
