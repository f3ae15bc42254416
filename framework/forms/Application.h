#pragma once

#include "framework/backend/Guarded.h"
#include "framework/classes/Component.h"
#include "framework/classes/Event.h"
#include "framework/classes/Types.h"
#include "framework/controls/Mouse.h"
#include "framework/forms/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

class TControl;
class TCustomForm;
class TTimerService;
class TWinControl;

using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = TEvent<void(TObject* Sender, const std::string& Message)>;

// The program: its forms, message loop, idle moment, error reporting and the pointer.
class TApplication : public TComponent {
public:
    T_CLASS_NAME(TApplication)

    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Brings up the screen backend unless one is installed already.
    void Initialize();

    // Creates a form owned by the application; the first one becomes the main form. The
    // form's OnCreate runs after its constructor, with Reference already set.
    template <class F>
    void CreateForm(F*& Reference)
    {
        Reference = new F(this);
        Reference->AfterConstruction();
        if (!mainForm_)
            mainForm_ = Reference;
    }
    TCustomForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();

    // The message queue has just run empty (the backend calls it; tests may too).
    void Idle();
    TIdleEvent OnIdle;

    // Reports the exception being handled: OnException if set, else a message box.
    void HandleException(TObject* Sender);
    void ShowException(const std::string& message);
    TExceptionEvent OnException;

    int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);
    // The form a message box belongs to: the active form, else (the program is in the
    // background) the main form; none when neither is on the screen. The box blocks every
    // form of the program until it is answered.
    TCustomForm* MessageBoxOwner() const;
    void SetMessageBoxResponder(TMessageBoxResponder responder) { responder_ = std::move(responder); }

    std::string Title() const;
    void SetTitle(const std::string& value) { title_ = value; }

    TTimerService& Timers();
    void SetTimerService(TTimerService* service) { timers_ = service; }

    // The pointer: its screen position (a test's script while one is installed, see
    // backend/PointerScript.h) and the control under it.
    TPoint CursorPos() const;
    TControl* MouseControl() const { return mouse_.Control(); }
    // The pointer is now over control (nullptr: over none of ours): sends the
    // pointer notifications to the control left and the control entered.
    void PointerOver(TControl* control);
    // The pointer is at a client point of a window: tracks the light-weight child under it.
    void PointerAt(TWinControl* window, TPoint clientPos);
    // The pointer left the client area of a window.
    void PointerLeftWindow(TWinControl* window);
    // A form's frame, caption and menu bar are its own, as the classic non-client area is:
    // while the pointer is on them the form is the control under it, however the window
    // system reports that area (a window manager's frame, a window beneath, nothing).
    // Since nothing reports the pointer leaving it, the pointer is watched on the timer
    // service, every FrameWatchMs, until it leaves the form's rectangle or comes back in.
    static constexpr int FrameWatchMs = 20;
    // A mouse button message for the control at a client point of window (or the capture).
    void MouseButton(TWinControl* window, TPoint clientPos, unsigned Msg);

    TControl* CaptureControl() const { return mouse_.Capture(); }
    void SetCaptureControl(TControl* control) { mouse_.SetCapture(control); }
    // The window system took the mouse away during a press (another program, a box): the
    // press ends there, with no release and no click to come.
    void CaptureLost();

    // Frees form from the message loop, after the handler that released it.
    void ReleaseForm(TCustomForm* form);
    void FormGone(TCustomForm* form);

    void ControlDestroyed(TControl* control);
    void ControlRemoved(TControl* control);

private:
    // The frontmost form at a screen point, if the point lies on its frame rather than in
    // its client area.
    TCustomForm* FrameAt(TPoint screen) const;
    void PointerOnFrame(TCustomForm* form);
    void WatchFrame();
    void StopFrameWatch();
    // The forms' part of a control going: the frame watch, the active controls.
    void ForgetControl(TControl* control);

    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
    TMessageBoxResponder responder_;
    std::string title_;
    TTimerService* timers_ = nullptr;
    TMouse mouse_;                     // the pointer under and the capture, installed in Mouse
    TCustomForm* frameForm_ = nullptr; // the form whose frame the pointer is on
    TTimerService* frameTimers_ = nullptr;
    int frameTimer_ = 0;
    std::vector<TCustomForm*> released_;
};

extern TApplication* Application;
