/*
 * Starts a program with its output on two pipes and gathers what it prints while a test waits.
 * WaitUntil drives everything: it alternates between the caller's condition and Collect, which
 * moves whatever has arrived into the two strings. The end of the program is noticed only there,
 * once both pipes have reached their end, so by the time exited_ is set all output has been
 * collected. RunProgram wraps this for programs that simply run to their end.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The test's environment with `changes` applied.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // The "=" is part of the comparison, so a change to PATH drops "PATH=/bin" but keeps
        // "PATHX=1".
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            env.push_back(change);
    }
    return env;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
{
    std::vector<std::string> env = ChildEnvironment(options.Env);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of the child; the copies made by dup2 below lose
    // the flag and stay open as its output and error.
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0)
        return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!options.Dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.Dir.c_str());
    if (::posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
        pid_ = -1;
    // The parent must give up its write ends, or the pipes would never report their end and
    // Collect would never see the program finish.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProcess::~ChildProcess()
{
    // Waiting after the kill reaps the child, so no zombie is left behind.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    for (int fd : {outFd_, errFd_})
        if (fd >= 0)
            ::close(fd);
}

void ChildProcess::Collect(int timeoutMs)
{
    int* const fds[2] = {&outFd_, &errFd_};
    std::string* const texts[2] = {&out_, &err_};
    // A pipe already closed has descriptor -1, which poll ignores, so the other one can still be
    // waited for.
    pollfd polled[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (::poll(polled, 2, timeoutMs) <= 0)
        return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        if (*fds[i] < 0 || (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        const ssize_t n = ::read(*fds[i], buf, sizeof buf);
        if (n > 0) {
            texts[i]->append(buf, static_cast<std::size_t>(n));
        } else {
            ::close(*fds[i]);
            *fds[i] = -1;
        }
    }
    // Both pipes closed: the program has ended (or closed them, which our programs don't).
    if (outFd_ < 0 && errFd_ < 0 && ::waitpid(pid_, &status_, 0) == pid_)
        exited_ = true;
}

bool ChildProcess::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the exit, so output that came with the last Collect still
    // counts.
    while (!done()) {
        if (pid_ <= 0 || exited_ || std::chrono::steady_clock::now() >= end)
            return false;
        Collect(10);
    }
    return true;
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds deadline)
{
    return WaitUntil([this] { return exited_; }, deadline);
}

void ChildProcess::Signal(int signal)
{
    if (pid_ > 0 && !exited_)
        ::kill(pid_, signal);
}

// A program ended by a signal also gives -1.
int ChildProcess::ExitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

ProgramResult RunProgram(const std::vector<std::string>& argv, const ChildProcess::Options& options)
{
    ChildProcess program(argv, options);
    program.WaitForExit();
    return {program.ExitCode(), program.Out(), program.Err()};
}
