#include "framework/forms/Application.h"

#include "framework/backend/Backend.h"
#include "framework/backend/TimerService.h"
#include "framework/classes/Exception.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    if (!Application)
        Application = this;
}

TApplication::~TApplication()
{
    MarkDestroying();
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // One screen backend per process, however many application objects come and go.
    static bool installed = false;
    if (!installed) {
        if (std::unique_ptr<TBackend> screen = CreateScreenBackend())
            SetBackend(std::move(screen));
        installed = true;
    }
}

void TApplication::Run()
{
    if (terminated_ || running_)
        return;
    running_ = true;
    if (mainForm_)
        Guarded(this, [&] { mainForm_->SetVisible(true); });
    if (!terminated_)
        Backend().Run();
    running_ = false;
}

void TApplication::Terminate()
{
    terminated_ = true;
    Backend().Quit();
}

void TApplication::ProcessMessages() { Backend().ProcessMessages(); }

void TApplication::Idle()
{
    if (!OnIdle)
        return;
    // A copy: the handler may replace or clear OnIdle while it runs.
    TIdleEvent handler = OnIdle;
    Guarded(this, [&] {
        bool done = true;
        handler(this, done);
    });
}

void TApplication::HandleException(TObject* Sender)
{
    std::string message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        if (OnException)
            OnException(Sender, message);
        else
            ShowException(message);
    } catch (...) {
        // Reporting failed as well; the message is all that is left.
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

void TApplication::ShowException(const std::string& message)
{
    std::string text = message;
    if (!text.empty() && text.back() != '.')
        text += '.';
    MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    if (responder_)
        return responder_(Text, Caption, Flags);
    return Backend().MessageBox(Text, Caption, Flags);
}

std::string TApplication::Title() const
{
    if (!title_.empty())
        return title_;
    // The program file's name, as the task bar shows it by default.
    std::ifstream comm("/proc/self/comm");
    std::string name;
    if (comm && std::getline(comm, name) && !name.empty())
        return name;
    return "Application";
}

TTimerService& TApplication::Timers() { return timers_ ? *timers_ : Backend().Timers(); }

TPoint TApplication::CursorPos() const { return cursorOverride_ ? *cursorOverride_ : Backend().CursorPos(); }

void TApplication::PointerOver(TControl* control)
{
    if (control == mouseControl_)
        return;
    TControl* old = mouseControl_;
    mouseControl_ = control;
    if (old)
        old->Perform(CM_MOUSELEAVE, 0, 0);
    // The leave handling may have moved things; enter only what is still under us.
    if (control && mouseControl_ == control)
        control->Perform(CM_MOUSEENTER, 0, 0);
}

void TApplication::PointerAt(TWinControl* window, TPoint clientPos)
{
    TControl* target = window;
    if (TControl* child = window->ControlAtPos(clientPos, true))
        target = child;
    PointerOver(target);
    TControl* receiver = captureControl_ ? captureControl_ : target;
    TPoint p = receiver->ScreenToClient(window->ClientToScreen(clientPos));
    receiver->Perform(WM_MOUSEMOVE, 0, MakeLParam(p.X, p.Y));
}

void TApplication::PointerLeftWindow(TWinControl* window)
{
    if (mouseControl_ && (mouseControl_ == window || window->ContainsControl(mouseControl_)))
        PointerOver(nullptr);
}

void TApplication::MouseButton(TWinControl* window, TPoint clientPos, unsigned Msg)
{
    TControl* target = captureControl_;
    if (!target) {
        target = window;
        if (TControl* child = window->ControlAtPos(clientPos, false))
            target = child;
        if (!target->Enabled())
            return;
    }
    TPoint p = target->ScreenToClient(window->ClientToScreen(clientPos));
    WPARAM keys = Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    target->Perform(Msg, keys, MakeLParam(p.X, p.Y));
}

void TApplication::ReleaseForm(TCustomForm* form)
{
    if (std::find(released_.begin(), released_.end(), form) != released_.end())
        return;
    released_.push_back(form);
    Backend().Post([form] {
        // Only if nothing else freed it (or the application) in the meantime.
        TApplication* app = Application;
        if (!app)
            return;
        auto it = std::find(app->released_.begin(), app->released_.end(), form);
        if (it == app->released_.end())
            return;
        app->released_.erase(it);
        delete form;
    });
}

void TApplication::FormGone(TCustomForm* form) { std::erase(released_, form); }

void TApplication::ControlDestroyed(TControl* control)
{
    if (mouseControl_ == control)
        mouseControl_ = nullptr;
    if (captureControl_ == control)
        captureControl_ = nullptr;
    if (Screen)
        for (TCustomForm* f : Screen->FormList())
            if (f->ActiveControl() == control)
                f->SetActiveControl(nullptr);
}

void TApplication::ControlRemoved(TControl* control) { ControlDestroyed(control); }

void Guarded(TObject* Sender, const std::function<void()>& fn) noexcept
{
    try {
        fn();
    } catch (...) {
        if (Application)
            Application->HandleException(Sender);
        else
            std::fprintf(stderr, "Unhandled error\n");
    }
}
