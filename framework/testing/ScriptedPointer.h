#pragma once

#include "framework/backend/PointerScript.h"
#include "framework/classes/Types.h"

class TWinControl;

// A pointer driven by a script (tests): it moves in screen coordinates, finds the
// window under it from the model's own geometry (stay-on-top forms first, then the
// other forms front first) and reports it to the application as the window system
// reports the real one: the client areas of windows only, a window the pointer left
// hearing of it before the window entered. A form's frame, caption and menu bar are
// not reported, as a window manager's frame or the room kept for a classic frame is
// not; the application's tracking makes them the form's.
class TScriptedPointer : public TPointerScript {
public:
    TScriptedPointer();
    ~TScriptedPointer();

    void MoveTo(TPoint screen);
    void MoveTo(int x, int y) { MoveTo(TPoint{x, y}); }
    void Press();
    void Release();
    void Click();
    TPoint Position() const override { return position_; }

    // The innermost visible windowed control whose client area holds a screen point, and
    // the point in that client area.
    static TWinControl* WindowAt(TPoint screen, TPoint& client);

private:
    TPoint position_{-10000, -10000};
    TWinControl* window_ = nullptr; // the window last reported under the pointer
};
