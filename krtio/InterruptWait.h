#pragma once

#include <chrono>
#include <memory>

// Waits that end early on Ctrl-C (SIGINT or SIGTERM; on Windows the console's Ctrl+C,
// Ctrl+Break, closing the console window, logoff and shutdown). While the object lives,
// these are held back from their default action and taken only by Until, so one that
// arrives between two waits is not lost and cannot kill the program mid-way (a pulse
// would leave its output switched). One object at a time.
class InterruptWait {
public:
    enum class Ends {
        OnCtrlC,       // SIGINT and SIGTERM; other signals keep their default action
        OnEveryEnding, // every signal whose default action ends the process (SIGHUP, SIGQUIT,
                       // SIGPIPE, SIGALRM, SIGUSR1, ...), so that none ends it mid-way
    };

    explicit InterruptWait(Ends ends = Ends::OnCtrlC);
    ~InterruptWait();
    InterruptWait(const InterruptWait&) = delete;
    InterruptWait& operator=(const InterruptWait&) = delete;

    // From now on Until also ends as soon as standard output is closed (the reader of a
    // pipe has gone), not only when the next write fails. Where the system cannot tell
    // (Windows), nothing changes.
    void WatchOutput();
    // Whether the last Until ended because standard output was closed.
    bool OutputClosed() const;

    // Waits until `deadline`; true when interrupted (or the output closed) first.
    bool Until(std::chrono::steady_clock::time_point deadline);

private:
    struct Held;
    std::unique_ptr<Held> held_;
};
