#include "krtio/InterruptWait.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

// The signals are blocked and read from a signalfd: no handler runs, so nothing here has
// to be async-signal-safe, and a signal is never lost between two waits.
struct InterruptWait::Held {
    sigset_t signals;
    sigset_t saved;
    int fd = -1;
    bool watchOutput = false;
    bool outputClosed = false;
};

namespace {

void AddEndingSignals(sigset_t& set)
{
    // Every signal whose default action ends the process, but those the system raises for
    // a fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
    // SIGSYS), which cannot be held back, and SIGKILL, which cannot be caught at all.
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGPOLL, SIGPROF, SIGVTALRM,
                  SIGXCPU, SIGXFSZ, SIGPWR, SIGSTKFLT})
        sigaddset(&set, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        sigaddset(&set, s);
}

} // namespace

InterruptWait::InterruptWait(Ends ends) : held_(std::make_unique<Held>())
{
    sigemptyset(&held_->signals);
    if (ends == Ends::OnEveryEnding) {
        AddEndingSignals(held_->signals);
    } else {
        sigaddset(&held_->signals, SIGINT);
        sigaddset(&held_->signals, SIGTERM);
    }
    sigprocmask(SIG_BLOCK, &held_->signals, &held_->saved);
    held_->fd = signalfd(-1, &held_->signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

InterruptWait::~InterruptWait()
{
    if (held_->fd >= 0)
        close(held_->fd);
    sigprocmask(SIG_SETMASK, &held_->saved, nullptr);
}

void InterruptWait::WatchOutput() { held_->watchOutput = true; }

bool InterruptWait::OutputClosed() const { return held_->outputClosed; }

bool InterruptWait::Until(std::chrono::steady_clock::time_point deadline)
{
    held_->outputClosed = false;
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<std::time_t>(ns > 0 ? ns / 1000000000 : 0),
                            static_cast<long>(ns > 0 ? ns % 1000000000 : 0)};
        if (held_->fd < 0) {
            // No signalfd (a system without it): wait for the signals themselves.
            if (sigtimedwait(&held_->signals, nullptr, &wait) > 0)
                return true;
        } else {
            // A pipe's writing end reports POLLERR once its reader has gone, a terminal or
            // socket POLLHUP; a file or /dev/null reports neither.
            pollfd fds[2] = {{held_->fd, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
            const int n = ppoll(fds, held_->watchOutput ? 2 : 1, &wait, nullptr);
            if (n > 0 && (fds[0].revents & POLLIN) != 0) {
                signalfd_siginfo info;
                if (read(held_->fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                    return true;
            }
            if (n > 0 && held_->watchOutput && (fds[1].revents & (POLLERR | POLLHUP)) != 0) {
                held_->outputClosed = true;
                return true;
            }
            if (n > 0)
                continue;
        }
        // Time is up, or another signal's handler ran (EINTR): look at the clock.
        if (ns <= 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
