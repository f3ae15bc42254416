/*
 * Keeps a status bar's sections and simple text, and pushes each real change to the native widget.
 * Panel setters call back into the owning bar, whose own setters use the same PanelsChanged, so
 * one item sync covers them all.
 */
#include "framework/extctrls/StatusBar.h"

void TStatusPanel::SetText(const std::string& value)
{
    if (text_ == value)
        return;
    text_ = value;
    bar_->PanelsChanged();
}

void TStatusPanel::SetWidth(int value)
{
    if (width_ == value)
        return;
    width_ = value;
    bar_->PanelsChanged();
}

void TStatusPanel::SetBevel(TStatusPanelBevel value)
{
    if (bevel_ == value)
        return;
    bevel_ = value;
    bar_->PanelsChanged();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner)
{
    // Its text is in its panels; the caption never shows, not even the name.
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    SetBounds(0, 0, 150, 19);
    SetColor(clBtnFace);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel* TStatusBar::AddPanel()
{
    // Each panel is a separate heap object, so pointers handed out earlier stay valid when the
    // vector grows and moves its elements.
    panels_.push_back(std::make_unique<TStatusPanel>(this));
    PanelsChanged();
    return panels_.back().get();
}

void TStatusBar::SetSimplePanel(bool value)
{
    if (simplePanel_ == value)
        return;
    simplePanel_ = value;
    PanelsChanged();
}

void TStatusBar::SetSimpleText(const std::string& value)
{
    if (simpleText_ == value)
        return;
    simpleText_ = value;
    PanelsChanged();
}

void TStatusBar::PanelsChanged() { SyncHandle({syItems}); }
