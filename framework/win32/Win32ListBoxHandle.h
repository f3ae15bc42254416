#pragma once

#include "framework/stdctrls/TabStopFit.h"
#include "framework/win32/Win32Handle.h"

class TListBox;

// A list box: the system's list, whose rows follow the model's item edits row by row, so a
// replaced line leaves the other rows, the selection and the scroll position alone. Tabs
// in an item go to a tab stop that clears the widest text before a first tab, so the
// columns after it line up.
class Win32ListBoxHandle : public Win32Handle {
public:
    explicit Win32ListBoxHandle(TListBox* box);
    void Command(unsigned code) override;

protected:
    void SyncKind(TSyncItems what) override;

private:
    void Rebuild();
    void ShowEdit();
    void ShowSelection();
    // Measures the text before the first tab of rows [first, last) and widens the tab
    // stop when one needs more room; a full measure (restart) may also narrow it.
    void FitTabStop(int first, int last, bool restart);

    TTabStopFit tabStopFit_;
    int tabStop_ = 0; // in the list's dialog units
};
