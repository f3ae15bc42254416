#pragma once

#include "framework/classes/Strings.h"

#include <string>
#include <vector>

class TListBox;

// The items of a list box. Every edit tells the box which rows it touched, so that the
// box's window changes those rows only; edits inside BeginUpdate/EndUpdate are shown
// together at the end.
class TListBoxStrings final : public TStrings {
public:
    T_CLASS_NAME(TListBoxStrings)

    explicit TListBoxStrings(TListBox* owner) : owner_(owner) {}

    int Count() const override;
    std::string Get(int Index) const override;
    // Replaces the line in place, also in a sorted box.
    void Put(int Index, const std::string& S) override;
    // In a sorted box the string goes to its place in the order instead.
    int Add(const std::string& S) override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    void Clear() override;

protected:
    void SetUpdateState(bool Updating) override;

private:
    friend class TListBox;
    // Orders the items without regard to case, equal ones as they were; the selection
    // stays with its item.
    void Sort();
    void Edited(int index, int removed, int inserted);
    // Throws EStringListError "List index out of bounds (n)" unless 0 <= Index < Count + extra.
    void CheckIndex(int Index, int extra) const;

    TListBox* owner_;
    std::vector<std::string> items_;
};
