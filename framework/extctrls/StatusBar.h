/*
 * Declares a status bar that owns its sections, and the sections themselves, which report back to
 * it. The bar creates a panel through AddPanel, passing itself, and the panel's setters then
 * notify it through PanelsChanged.
 */
#pragma once

#include "framework/controls/WinControl.h"

#include <memory>
#include <string>
#include <vector>

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusBar;

// One section of a status bar.
class TStatusPanel {
public:
    // The setters use bar without a null test, so it must be a live status bar for as long as the
    // panel is changed.
    explicit TStatusPanel(TStatusBar* bar) : bar_(bar) {}
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel value);

private:
    TStatusBar* bar_;
    std::string text_;
    int width_ = 50;
    TStatusPanelBevel bevel_ = pbLowered;
};

// A status line at the bottom of a window, in sections (panels) or as simple text.
class TStatusBar : public TWinControl {
public:
    T_CLASS_NAME(TStatusBar)

    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    TWidgetKind WidgetKind() const override { return wkStatusBar; }
    TAccessibleRole AccessibleRole() const override { return arStatusBar; }

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // An index outside 0 to PanelCount() - 1 throws std::out_of_range; -1 becomes a huge unsigned
    // value and fails the same way.
    TStatusPanel* Panels(int index) const { return panels_.at(static_cast<std::size_t>(index)).get(); }
    TStatusPanel* AddPanel();
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool value);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& value);

    void PanelsChanged();

private:
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
    bool simplePanel_ = false;
    std::string simpleText_;
};
