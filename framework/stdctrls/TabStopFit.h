#pragma once

#include <algorithm>

// The first tab stop of a list box whose items may hold a tab, worked out the same way
// by every backend: stops eight average characters apart, as the classic list box sets
// them, moved out by whole stops while the widest text before a first tab would run into
// the first one. The backend measures the leads in its font; this keeps the widest.
class TTabStopFit {
public:
    void Restart() { widestLead_ = 0; }
    // The width of the text before an item's first tab.
    void Lead(int width) { widestLead_ = std::max(widestLead_, width); }
    int WidestLead() const { return widestLead_; }
    // How many classic stops out the first stop lies, for that average character width.
    int Stops(int averageCharWidth) const
    {
        const int classic = 8 * std::max(averageCharWidth, 1);
        const int needed = widestLead_ + averageCharWidth;
        return (needed + classic - 1) / classic;
    }

private:
    int widestLead_ = 0;
};
