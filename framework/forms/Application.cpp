#include "framework/forms/Application.h"

#include "framework/backend/Backend.h"
#include "framework/backend/PointerScript.h"
#include "framework/backend/TimerService.h"
#include "framework/classes/Exception.h"
#include "framework/controls/Messages.h"
#include "framework/controls/Mouse.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/platform/SystemLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

TApplication* Application = nullptr;

namespace {
// Guarded's handler: the application reports what escaped into the model.
void HandleGuarded(TObject* Sender)
{
    if (Application)
        Application->HandleException(Sender);
    else
        std::fprintf(stderr, "Unhandled error\n");
}
} // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    if (!Application) {
        Application = this;
        Mouse = &mouse_;
    }
    mouse_.OnControlGone = [this](TControl* control) { ForgetControl(control); };
    SetGuardHandler(HandleGuarded);
}

TApplication::~TApplication()
{
    StopFrameWatch();
    MarkDestroying();
    DestroyComponents();
    if (Application == this) {
        Application = nullptr;
        Mouse = nullptr;
    }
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
    // Showing the main form runs user handlers, which may already have called Terminate; the loop
    // is then never entered.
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
        // Rethrowing recovers the exception's type, so this must be called from inside a catch
        // block. With no exception in flight, throw without an operand ends the program.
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
    // "File not found" is shown as "File not found."; text that already ends in a full stop, and
    // empty text, stay as they are.
    if (!text.empty() && text.back() != '.')
        text += '.';
    MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    if (responder_)
        return responder_(Text, Caption, Flags);
    return Backend().ShowMessageBox(Text, Caption, Flags);
}

TCustomForm* TApplication::MessageBoxOwner() const
{
    auto onScreen = [](TCustomForm* f) { return f && f->Visible() && f->WindowState() != wsMinimized; };
    if (Screen && onScreen(Screen->ActiveForm()))
        return Screen->ActiveForm();
    return onScreen(mainForm_) ? mainForm_ : nullptr;
}

std::string TApplication::Title() const
{
    if (!title_.empty())
        return title_;
    // The program file's name, as the task bar shows it by default.
    std::string name = ProgramFileName();
    return name.empty() ? "Application" : name;
}

TTimerService& TApplication::Timers() { return timers_ ? *timers_ : Backend().Timers(); }

TPoint TApplication::CursorPos() const
{
    const TPointerScript* script = PointerScript();
    return script ? script->Position() : Backend().CursorPos();
}

void TApplication::PointerOver(TControl* control)
{
    if (control == mouse_.Control())
        return;
    if (control != frameForm_)
        StopFrameWatch();
    mouse_.Over(control);
}

void TApplication::PointerAt(TWinControl* window, TPoint clientPos)
{
    const TPoint screen = window->ClientToScreen(clientPos);
    TControl* target = window;
    if (TCustomForm* framed = FrameAt(screen)) {
        // Over the frame of a form in front, whatever lies beneath it.
        PointerOnFrame(framed);
        if (!mouse_.Capture())
            return; // the frame is not client area: no mouse move to report
        target = framed;
    } else {
        if (TControl* child = window->ControlAtPos(clientPos, true))
            target = child;
        PointerOver(target);
    }
    TControl* receiver = mouse_.Capture() ? mouse_.Capture() : target;
    TPoint p = receiver->ScreenToClient(screen);
    receiver->Perform(WM_MOUSEMOVE, 0, MakeLParam(p.X, p.Y));
}

void TApplication::PointerLeftWindow(TWinControl* window)
{
    if (!mouse_.Control() || (mouse_.Control() != window && !window->ContainsControl(mouse_.Control())))
        return;
    if (TCustomForm* framed = FrameAt(CursorPos()))
        PointerOnFrame(framed);
    else
        PointerOver(nullptr);
}

TCustomForm* TApplication::FrameAt(TPoint screen) const
{
    if (!Screen)
        return nullptr;
    // Only the frontmost form whose bounds hold the point decides. If the point is in its client
    // area the answer is nullptr, even when the frame of a form further back lies there too.
    for (TCustomForm* f : Screen->FrontToBack())
        if (f->BoundsRect().Contains(screen))
            return f->ClientRect().Contains(f->ScreenToClient(screen)) ? nullptr : f;
    return nullptr;
}

void TApplication::PointerOnFrame(TCustomForm* form)
{
    PointerOver(form);
    // The leave and enter handlers may have hidden or moved things.
    if (mouse_.Control() == form)
        WatchFrame();
}

void TApplication::WatchFrame()
{
    if (frameTimer_ && frameForm_ == mouse_.Control())
        return;
    StopFrameWatch();
    frameForm_ = static_cast<TCustomForm*>(mouse_.Control());
    frameTimers_ = &Timers();
    frameTimer_ = frameTimers_->Start(FrameWatchMs, [this] {
        Guarded(this, [this] {
            if (mouse_.Control() != frameForm_) {
                StopFrameWatch();
                return;
            }
            TCustomForm* framed = FrameAt(CursorPos());
            if (framed == frameForm_)
                return;
            // Off the frame. Into a client area of ours the window system reports it too
            // and tracking goes on from there.
            if (framed)
                PointerOnFrame(framed);
            else
                PointerOver(nullptr);
        });
    });
    if (!frameTimer_)
        frameForm_ = nullptr; // no timer to be had: the leave goes unnoticed, as it did before
}

void TApplication::StopFrameWatch()
{
    if (frameTimer_)
        frameTimers_->Stop(frameTimer_);
    frameTimer_ = 0;
    frameTimers_ = nullptr;
    frameForm_ = nullptr;
}

void TApplication::MouseButton(TWinControl* window, TPoint clientPos, unsigned Msg)
{
    mouse_.Button(window, clientPos, Msg);
}

void TApplication::CaptureLost() { mouse_.CaptureLost(); }

void TApplication::ReleaseForm(TCustomForm* form)
{
    // A second release of the same form queues nothing, so there is one pending deletion for each
    // form.
    if (std::find(released_.begin(), released_.end(), form) != released_.end())
        return;
    released_.push_back(form);
    Backend().Post([form] {
        // Only if nothing else freed it (or the application) in the meantime.
        TApplication* app = Application;
        if (!app)
            return;
        // The pointer is only compared, not followed, until it is found in the list. FormGone
        // removes a form that was freed by other means, so a missing entry means there is nothing
        // to delete.
        auto it = std::find(app->released_.begin(), app->released_.end(), form);
        if (it == app->released_.end())
            return;
        app->released_.erase(it);
        delete form;
    });
}

void TApplication::FormGone(TCustomForm* form) { std::erase(released_, form); }

void TApplication::ControlDestroyed(TControl* control) { mouse_.ControlGone(control); }

void TApplication::ForgetControl(TControl* control)
{
    if (frameForm_ == control)
        StopFrameWatch();
    if (Screen)
        for (TCustomForm* f : Screen->FormList())
            if (f->ActiveControl() == control)
                f->SetActiveControl(nullptr);
}

void TApplication::ControlRemoved(TControl* control) { ControlDestroyed(control); }
