/*
 * Holds size limits, clamps a proposed width and height to them, and tells a listener when a limit
 * really changes.
 */
#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"

// Minimum and maximum size of a control; 0 means no limit.
class TSizeConstraints : public TPersistent {
public:
    T_CLASS_NAME(TSizeConstraints)

    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }
    int MaxWidth() const { return maxWidth_; }
    int MaxHeight() const { return maxHeight_; }
    void SetMinWidth(int v) { Set(minWidth_, v); }
    void SetMinHeight(int v) { Set(minHeight_, v); }
    void SetMaxWidth(int v) { Set(maxWidth_, v); }
    void SetMaxHeight(int v) { Set(maxHeight_, v); }

    // Limits a proposed size.
    void Apply(int& width, int& height) const
    {
        if (maxWidth_ > 0 && width > maxWidth_)
            width = maxWidth_;
        // Tested after the maximum, so the minimum wins when the two conflict: with a maximum of
        // 50 and a minimum of 80, a width of 100 becomes 50 and then 80.
        if (minWidth_ > 0 && width < minWidth_)
            width = minWidth_;
        if (maxHeight_ > 0 && height > maxHeight_)
            height = maxHeight_;
        if (minHeight_ > 0 && height < minHeight_)
            height = minHeight_;
    }

    TNotifyEvent OnChange;

private:
    void Set(int& field, int value)
    {
        // Done before the comparison, so setting -5 on a limit that is already 0 counts as no
        // change and OnChange stays quiet.
        if (value < 0)
            value = 0;
        if (field == value)
            return;
        field = value;
        if (OnChange)
            OnChange(this);
    }
    int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};
