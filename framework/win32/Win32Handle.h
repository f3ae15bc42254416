#pragma once

#include "framework/backend/WindowHandle.h"
#include "framework/classes/Types.h"
#include "framework/controls/ControlMessages.h"

#include <memory>

struct HWND__;
class TWinControl;

// The Win32 window of one windowed control: a window of the backend's own classes or a
// system control, subclassed so that its messages pass through HandleMessage. The
// window carries a pointer back to this handle, so notifications find the model.
class Win32Handle : public TWindowHandle {
public:
    explicit Win32Handle(TWinControl* control);
    ~Win32Handle() override;

    TWinControl* Control() const { return control_; }
    HWND__* Window() const { return hwnd_; }

    void Sync(TSyncItems what) override;
    void InvalidateRect(int left, int top, int right, int bottom) override;
    void Update() override;
    void SetFocus() override;
    bool Focused() const override;
    void AccessibleFocus(TControl* child) override;
    // Gives the window the focus as Tab (how 1), Shift+Tab (-1) or anything else (0) does.
    void FocusBy(int how);

    // The handle of one of our windows, or nullptr.
    static Win32Handle* Of(HWND__* window);
    // The window that a control's window goes into (its parent's), or nullptr.
    static HWND__* ParentWindow(TWinControl* control);

    // A message for the window; true when handled, with its result set. Unhandled
    // messages go on to the window's own procedure.
    virtual bool HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // A notification (WM_COMMAND code) that the control sent to its parent.
    virtual void Command(unsigned) {}

    // Lives as long as the handle: posted work checks it before touching the handle.
    std::weak_ptr<bool> Alive() const { return alive_; }

    // Dots per inch of the window's screen: its top-level window's, as last told by the
    // system. The model's units are pixels at 96 dpi; the window's are the screen's.
    unsigned Dpi() const;
    // A model rectangle (or length) in the window's pixels, each edge to the nearest one.
    TRect ToDevice(const TRect& r) const;
    int ToDevice(int value) const;

protected:
    // Takes the window over: our procedure in front of its own.
    void Attach(HWND__* window);
    // The procedure the window had before ours took over.
    LRESULT DefaultProc(unsigned msg, WPARAM wParam, LPARAM lParam);
    virtual void SyncBounds();
    virtual void SyncKind(TSyncItems) {}
    virtual void SyncVisible();
    // Whether the model gets this window's mouse buttons (windows it paints itself).
    virtual bool TakesMouseButtons() const { return false; }
    // The window got (gained) or lost the keyboard focus; how as FocusBy has it, 0 when the
    // system or a click moved the focus. The form has been told already.
    virtual void FocusChanged(bool /*gained*/, int /*how*/) {}
    // A click on the window is coming: windows that do not take the focus by themselves
    // take it here when the model says so.
    virtual void TakeFocusOnClick() {}

    TWinControl* control_;
    HWND__* hwnd_ = nullptr;
    bool syncing_ = false;
    unsigned dpi_ = 0; // a top-level window's resolution once the system has told it one

private:
    friend struct Win32HandleAccess;
    bool PointerMessage(unsigned msg, WPARAM wParam, LPARAM lParam);
    void FocusMessage(bool gained);
    void SyncTabStop();

    bool trackingLeave_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
