#include "framework/stdctrls/ListBoxStrings.h"

#include "framework/classes/Exception.h"
#include "framework/stdctrls/ListBox.h"

#include <algorithm>
#include <numeric>

int TListBoxStrings::Count() const { return static_cast<int>(items_.size()); }

std::string TListBoxStrings::Get(int Index) const
{
    CheckIndex(Index, 0);
    return items_[static_cast<std::size_t>(Index)];
}

void TListBoxStrings::Put(int Index, const std::string& S)
{
    CheckIndex(Index, 0);
    items_[static_cast<std::size_t>(Index)] = S;
    Edited(Index, 1, 1);
}

int TListBoxStrings::Add(const std::string& S)
{
    if (!owner_->Sorted())
        return TStrings::Add(S);
    // After the equal ones, as the classic sorted box adds.
    const auto place =
        std::upper_bound(items_.begin(), items_.end(), S,
                         [this](const std::string& a, const std::string& b) { return CompareStrings(a, b) < 0; });
    const int index = static_cast<int>(place - items_.begin());
    Insert(index, S);
    return index;
}

void TListBoxStrings::Insert(int Index, const std::string& S)
{
    CheckIndex(Index, 1);
    items_.insert(items_.begin() + Index, S);
    Edited(Index, 0, 1);
}

void TListBoxStrings::Delete(int Index)
{
    CheckIndex(Index, 0);
    items_.erase(items_.begin() + Index);
    Edited(Index, 1, 0);
}

void TListBoxStrings::Clear()
{
    if (items_.empty())
        return;
    const int count = Count();
    items_.clear();
    Edited(0, count, 0);
}

void TListBoxStrings::Sort()
{
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return CompareStrings(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]) < 0;
    });
    // A permutation in ascending order is no change at all.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::vector<std::string> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
    items_ = std::move(sorted);
    if (owner_->itemIndex_ >= 0)
        owner_->itemIndex_ =
            static_cast<int>(std::find(order.begin(), order.end(), owner_->itemIndex_) - order.begin());
    Edited(0, Count(), Count());
}

void TListBoxStrings::SetUpdateState(bool Updating)
{
    if (!Updating)
        owner_->ShowItemsEdits();
}

void TListBoxStrings::Edited(int index, int removed, int inserted)
{
    owner_->ItemsEdited({index, removed, inserted});
    if (UpdateCount() == 0)
        owner_->ShowItemsEdits();
    Changed();
}

void TListBoxStrings::CheckIndex(int Index, int extra) const
{
    if (Index < 0 || Index >= Count() + extra)
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
