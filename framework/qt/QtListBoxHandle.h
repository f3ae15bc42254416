#pragma once

#include "framework/qt/QtHandle.h"
#include "framework/stdctrls/TabStopFit.h"

class TListBox;
class QtTabbedItemDelegate;

// A list box: a list widget whose rows follow the model's item edits row by row, so a
// replaced line leaves the other rows, the selection and the scroll position alone.
// Tabs in an item show as a gap up to a tab stop that clears the widest text before
// a first tab, so the columns after it line up.
class QtListBoxHandle : public QtHandle {
public:
    explicit QtListBoxHandle(TListBox* box);

protected:
    void SyncKind(TSyncItems what) override;

private:
    void Rebuild();
    void ShowEdit();
    void ShowSelection();
    // Measures the text before the first tab of rows [first, last) and widens the tab
    // stop when one needs more room; a full measure (restart) may also narrow it.
    void FitTabStop(int first, int last, bool restart);

    QtTabbedItemDelegate* delegate_;
    TTabStopFit tabStopFit_;
};
