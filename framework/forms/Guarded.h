#pragma once

#include <functional>

class TObject;

// Runs fn; an exception that escapes it is handed to Application->HandleException.
// Every call from the screen backend into the model goes through here.
void Guarded(TObject* Sender, const std::function<void()>& fn) noexcept;
