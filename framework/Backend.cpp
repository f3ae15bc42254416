/*
 * Keeps the one current backend, made on first use and exchanged through SetBackend, and answers
 * message boxes without a screen by a fixed button for each button set.
 */
#include "Backend.h"

#include "ManualClock.h"
#include "MessageBox.h"

namespace {
std::unique_ptr<TBackend>& Current()
{
    static std::unique_ptr<TBackend> backend = std::make_unique<TBackend>();
    return backend;
}
} // namespace

int TBackend::MessageBox(const std::string&, const std::string&, unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

TTimerService& TBackend::Timers()
{
    static TManualClock clock; // without a screen nothing ever advances it
    return clock;
}

TBackend& Backend() { return *Current(); }

void SetBackend(std::unique_ptr<TBackend> backend)
{
    // Null brings the default back, so Backend() has an object to dereference.
    Current() = backend ? std::move(backend) : std::make_unique<TBackend>();
}
