#pragma once

#include "framework/classes/Types.h"

// A pointer that tests drive (framework_testing installs one while it lives). While one is
// installed, the backends ignore the real pointer's events and the cursor is where the
// script put it. Programs never install one.
class TPointerScript {
public:
    // The scripted pointer's position, in screen coordinates.
    virtual TPoint Position() const = 0;

protected:
    ~TPointerScript() = default;
};

// The installed script, or nullptr: the real pointer.
const TPointerScript* PointerScript();
void SetPointerScript(const TPointerScript* script);
