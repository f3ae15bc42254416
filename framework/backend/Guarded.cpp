/*
 * Keeps exceptions from leaving callbacks by passing them to one process-wide handler.
 */
#include "framework/backend/Guarded.h"

#include <cstdio>

namespace {
TGuardHandler& Handler()
{
    static TGuardHandler handler = nullptr;
    return handler;
}
} // namespace

void Guarded(TObject* Sender, const std::function<void()>& fn) noexcept
{
    try {
        fn();
    } catch (...) {
        // An exception thrown by the handler itself meets noexcept and ends the program.
        if (TGuardHandler handler = Handler())
            handler(Sender);
        else
            std::fprintf(stderr, "Unhandled error\n");
    }
}

void SetGuardHandler(TGuardHandler handler) { Handler() = handler; }
