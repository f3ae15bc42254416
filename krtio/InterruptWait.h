#pragma once

#include <signal.h>

#include <chrono>

// Waits that end early on Ctrl-C (SIGINT) or SIGTERM. While the object lives, both
// signals are held back from their default action and taken only by Until, so one that
// arrives between two waits is not lost and cannot kill the program mid-way (a pulse
// would leave its output switched).
class InterruptWait {
public:
    InterruptWait();
    ~InterruptWait();
    InterruptWait(const InterruptWait&) = delete;
    InterruptWait& operator=(const InterruptWait&) = delete;

    // Waits until `deadline`; true when interrupted first.
    bool Until(std::chrono::steady_clock::time_point deadline);

private:
    sigset_t signals_;
    sigset_t saved_;
};
