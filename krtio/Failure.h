#pragma once

#include <stdexcept>
#include <string>

// Why krtio ends early, with its exit status: 1 for a failure at run time (no driver, no
// such card, a channel the card lacks), 2 for a command line it cannot use. The message
// is the one line printed on stderr.
class Failure : public std::runtime_error {
public:
    static constexpr int kRuntime = 1;
    static constexpr int kUsage = 2;

    Failure(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}

    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};
