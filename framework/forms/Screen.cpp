/*
 * Keeps the program's forms in one front-to-back list and tracks which of them is active. New
 * forms join at the back; FormActivated deactivates the previous form, then moves the new one to
 * the front. ActivateNextAfterHiding just asks a window to activate, while activeForm_ is set in
 * FormActivated.
 */
#include "framework/forms/Screen.h"

#include "framework/backend/WindowHandle.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"

#include <algorithm>

TScreen* Screen = nullptr;

namespace {
// The screen object lives as long as the program.
struct ScreenHolder {
    ScreenHolder() { Screen = new TScreen(nullptr); }
} holder;
} // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreenMetrics TScreen::Metrics() const { return override_ ? *override_ : Backend().ScreenMetrics(); }

std::vector<TCustomForm*> TScreen::FrontToBack() const
{
    std::vector<TCustomForm*> order;
    for (bool onTop : {true, false})
        for (TCustomForm* f : forms_)
            if ((f->FormStyle() == fsStayOnTop) == onTop && f->Visible() && f->WindowState() != wsMinimized)
                order.push_back(f);
    return order;
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    // The pointer is dropped without SetActive(false), so a form being removed gets no call from
    // here.
    if (activeForm_ == form)
        activeForm_ = nullptr;
}

void TScreen::FormActivated(TCustomForm* form)
{
    if (activeForm_ == form)
        return;
    // The old form goes inactive before the new one is checked, so nullptr or an unlisted form
    // leaves no form active.
    if (activeForm_)
        FormDeactivated(activeForm_);
    if (!form || std::find(forms_.begin(), forms_.end(), form) == forms_.end())
        return;
    activeForm_ = form;
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    forms_.insert(forms_.begin(), form);
    form->SetActive(true);
}

void TScreen::FormDeactivated(TCustomForm* form)
{
    if (activeForm_ != form)
        return;
    // Cleared first, so code run by SetActive already sees no active form and a repeated call
    // returns early.
    activeForm_ = nullptr;
    form->SetActive(false);
}

void TScreen::ActivateNextAfterHiding(TCustomForm* form)
{
    FormDeactivated(form);
    TCustomForm* next = Application ? Application->MainForm() : nullptr;
    // The main form is preferred if visible, otherwise the first visible form in list order.
    if (!next || next == form || !next->Visible()) {
        next = nullptr;
        for (TCustomForm* f : forms_)
            if (f != form && f->Visible()) {
                next = f;
                break;
            }
    }
    if (next && next->Handle())
        next->Handle()->Activate();
}
