#include "krtio/InterruptWait.h"

#include <cerrno>
#include <ctime>

InterruptWait::InterruptWait()
{
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals_, &saved_);
}

InterruptWait::~InterruptWait() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

bool InterruptWait::Until(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<std::time_t>(ns > 0 ? ns / 1000000000 : 0),
                            static_cast<long>(ns > 0 ? ns % 1000000000 : 0)};
        if (sigtimedwait(&signals_, nullptr, &wait) > 0)
            return true;
        // Time is up (EAGAIN), or another signal's handler ran (EINTR): look at the clock.
        if (ns <= 0 || (errno != EINTR && std::chrono::steady_clock::now() >= deadline))
            return false;
    }
}
