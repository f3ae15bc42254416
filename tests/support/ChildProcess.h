#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A real program started for a test (found on PATH unless named by a path), its standard
// output and error each on a pipe and its standard input on /dev/null. Tests wait for
// what it prints, with a deadline, never for a fixed time. A program still running when
// the object goes is killed.
class ChildProcess {
public:
    struct Options {
        // Changes to the test's own environment: "NAME=value" sets, a bare "NAME" removes.
        std::vector<std::string> Env;
        // Working directory; empty: the test's own.
        std::filesystem::path Dir;
    };

    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    explicit ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Exited() const { return exited_; }

    // Collects output until `done()` holds. False when the deadline passes first, or when
    // the program has ended and `done()` still fails with everything it printed.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    bool WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30));

    void Signal(int signal);

    // The exit code, or -1 when the program did not exit normally (or has not exited).
    int ExitCode() const;
    const std::string& Out() const { return out_; }
    const std::string& Err() const { return err_; }

private:
    void Collect(int timeoutMs);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string out_;
    std::string err_;
};

// Runs a program to its end.
struct ProgramResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};
ProgramResult RunProgram(const std::vector<std::string>& argv, const ChildProcess::Options& options = {});
