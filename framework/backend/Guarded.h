#pragma once

#include <functional>

class TObject;

// Runs fn; an exception that escapes it goes to the installed handler (the application:
// Application->HandleException), which runs inside the catch. Every call from the screen
// backend into the model goes through here.
void Guarded(TObject* Sender, const std::function<void()>& fn) noexcept;

// The application installs its handler; without one an escaped exception is only noted
// on the standard error stream.
using TGuardHandler = void (*)(TObject* Sender);
void SetGuardHandler(TGuardHandler handler);
