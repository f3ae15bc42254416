#pragma once

#include "framework/backend/Backend.h"
#include "framework/classes/Component.h"

#include <optional>
#include <vector>

class TCustomForm;

// The screen and the application's forms. Forms are listed front first: a form that
// becomes active moves to the front of the list.
class TScreen : public TComponent {
public:
    T_CLASS_NAME(TScreen)

    explicit TScreen(TComponent* AOwner);

    int Width() const { return Metrics().Width; }
    int Height() const { return Metrics().Height; }
    int PixelsPerInch() const { return Metrics().PixelsPerInch; }
    TRect WorkAreaRect() const { return Metrics().WorkArea; }
    // Fixes the screen's size and resolution (tests); nullopt goes back to the real screen.
    void SetMetricsOverride(std::optional<TScreenMetrics> metrics) { override_ = metrics; }

    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(static_cast<std::size_t>(index)); }
    const std::vector<TCustomForm*>& FormList() const { return forms_; }
    TCustomForm* ActiveForm() const { return activeForm_; }
    // The forms on the screen (visible, not minimised), frontmost first: the stay-on-top
    // forms, then the others, each in the list's order.
    std::vector<TCustomForm*> FrontToBack() const;

    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);

    // The window system reports that form became active (nullptr: none of ours is).
    void FormActivated(TCustomForm* form);
    void FormDeactivated(TCustomForm* form);
    // After hiding form, activate the main form or another visible one.
    void ActivateNextAfterHiding(TCustomForm* form);

private:
    TScreenMetrics Metrics() const;
    std::vector<TCustomForm*> forms_;
    TCustomForm* activeForm_ = nullptr;
    std::optional<TScreenMetrics> override_;
};

extern TScreen* Screen;
