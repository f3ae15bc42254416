#pragma once

#include "framework/classes/Types.h"

class TWinControl;

// A pointer driven by a script (tests): it moves in screen coordinates, finds the
// window under it from the model's own geometry (stay-on-top forms first, then the
// other forms front first) and lets the application track it as it would the real one.
class TScriptedPointer {
public:
    TScriptedPointer();
    ~TScriptedPointer();

    void MoveTo(TPoint screen);
    void MoveTo(int x, int y) { MoveTo(TPoint{x, y}); }
    void Press();
    void Release();
    void Click();
    TPoint Position() const { return position_; }

    // The innermost visible windowed control at a screen point, and the point in its client area.
    static TWinControl* WindowAt(TPoint screen, TPoint& client);

private:
    TPoint position_{-10000, -10000};
};
