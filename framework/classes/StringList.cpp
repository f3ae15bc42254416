/*
 * Keeps the strings in a vector. Indexed calls check their index before touching it, and changes
 * end in Changed, which notifies or waits for an open update.
 */
#include "framework/classes/StringList.h"

#include "framework/classes/Exception.h"

int TStringList::Count() const { return static_cast<int>(items_.size()); }

std::string TStringList::Get(int Index) const
{
    CheckIndex(Index, 0);
    return items_[static_cast<std::size_t>(Index)];
}

void TStringList::Put(int Index, const std::string& S)
{
    CheckIndex(Index, 0);
    items_[static_cast<std::size_t>(Index)] = S;
    Changed();
}

void TStringList::Insert(int Index, const std::string& S)
{
    // The extra 1 admits Index == Count, so Add can append: with 3 strings, 3 is valid and 4
    // throws.
    CheckIndex(Index, 1);
    items_.insert(items_.begin() + Index, S);
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index, 0);
    items_.erase(items_.begin() + Index);
    Changed();
}

void TStringList::Clear()
{
    if (items_.empty())
        return;
    items_.clear();
    Changed();
}

void TStringList::CheckIndex(int Index, int extra) const
{
    if (Index < 0 || Index >= Count() + extra)
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
