#pragma once

#include "framework/classes/Strings.h"

#include <string>
#include <vector>

// TStrings kept in memory, in insertion order.
class TStringList : public TStrings {
public:
    T_CLASS_NAME(TStringList)

    int Count() const override;
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    // Raises OnChange only when there was something to clear.
    void Clear() override;

private:
    // Throws EStringListError "List index out of bounds (n)" unless 0 <= Index < Count + extra.
    void CheckIndex(int Index, int extra) const;

    std::vector<std::string> items_;
};
