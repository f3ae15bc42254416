#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <QImage>

// An X virtual display of its own (1280×1024, 24 bits, no window manager) for
// end-to-end checks of the real programs, with the commands those checks need.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();

    bool Ok() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }

    // Starts a window manager (openbox) and waits until it manages the display.
    bool StartWindowManager();

    // Starts a program on this display; extra environment entries as "NAME=value".
    pid_t Launch(const std::string& path, const std::vector<std::string>& env = {});
    // Runs a command line on this display and returns its standard output.
    std::string Run(const std::string& command) const;
    QImage Screenshot() const;

    // Whether process pid ended (and how) within the deadline.
    static bool WaitExit(pid_t pid, std::chrono::milliseconds deadline, int* status);
    // Re-checks condition every few milliseconds until it holds or the deadline passes.
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

private:
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
    std::string name_;
    std::vector<pid_t> launched_;
};
