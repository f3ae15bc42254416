// Whether the real switchbox starts depends on the driver library the loader finds. It
// links the driver's exports when it is loaded: without the library, or with one that
// lacks an export it calls, it must not start at all (the loader says why), rather than
// start, list the cards and die at the first call of the missing export. Started from a
// terminal it only prints the loader's words; without one it shows them in a box as well.
#include "tests/support/SimulatedCards.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 30s;

// The switchbox started with only `libDir` on LD_LIBRARY_PATH, its stderr on a pipe, in a
// session of its own: with a terminal (a pseudo-terminal of the test's) as from a shell, or
// without one as from a desktop launcher.
enum class Terminal { Yes, No };

class RunningSwitchbox {
public:
    explicit RunningSwitchbox(const std::string& libDir, Terminal terminal = Terminal::Yes,
                              const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0)
                env.emplace_back(*e);
        }
        env.push_back("LD_LIBRARY_PATH=" + libDir);
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            env.emplace_back("QT_QPA_PLATFORM=offscreen");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        // The session leader's first terminal opened becomes its controlling terminal.
        std::string terminalPath;
        if (terminal == Terminal::Yes) {
            terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0)
                return;
            terminalPath = ::ptsname(terminal_);
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminalPath.c_str(), O_RDWR, 0);
        }
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        char* argv[] = {const_cast<char*>(SWITCHBOX_PATH), nullptr};
        if (::posix_spawn(&pid_, SWITCHBOX_PATH, &actions, &attributes, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        stderr_ = fds[0];
    }

    ~RunningSwitchbox()
    {
        Stop(SIGKILL);
        if (stderr_ >= 0)
            ::close(stderr_);
        if (terminal_ >= 0)
            ::close(terminal_);
    }

    bool Started() const { return pid_ > 0; }
    bool Exited() const { return reaped_; }

    // Collects stderr until `done()` holds, checking it at least every 10 ms; the program
    // closing stderr means it exited. False if `done()` still fails at the deadline or
    // after the program exited.
    bool WaitUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        char buf[1024];
        while (!done()) {
            if (reaped_ || std::chrono::steady_clock::now() >= end)
                return false;
            pollfd p{stderr_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const ssize_t n = ::read(stderr_, buf, sizeof buf);
            if (n > 0)
                stderrText_.append(buf, static_cast<std::size_t>(n));
            else if (::waitpid(pid_, &status_, 0) == pid_)
                reaped_ = true;
        }
        return true;
    }

    bool WaitForExit()
    {
        return WaitUntil([this] { return reaped_; });
    }

    // Ends a program that is still running with `signal`.
    void Stop(int signal)
    {
        if (reaped_)
            return;
        ::kill(pid_, signal);
        if (::waitpid(pid_, &status_, 0) == pid_)
            reaped_ = true;
    }

    int Status() const { return status_; }
    const std::string& StderrText() const { return stderrText_; }

private:
    pid_t pid_ = -1;
    int stderr_ = -1;
    int terminal_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string stderrText_;
};

bool SystemHasADriver() { return std::system("ldconfig -p | grep -q libCARDDRV.so") == 0; }

class SwitchboxStart : public ::testing::Test {
protected:
    void SetUp() override { Cards.Configure("card 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n"); }

    SimulatedCards Cards;
};

struct RefusedCase {
    const char* what;
    std::string libDir;
    std::string loaderSays;
};

TEST_F(SwitchboxStart, refusesToStartWithoutTheDriverOrOneOfItsFourExports)
{
    const fs::path noDriver = Cards.Dir() / "no-driver";
    fs::create_directory(noDriver);
    std::vector<RefusedCase> cases = {
        {"without GetNumCards", CARDDRV_STANDIN_DIR "/GetNumCards", "undefined symbol: GetNumCards"},
        {"without QueryCardInfo", CARDDRV_STANDIN_DIR "/QueryCardInfo", "undefined symbol: QueryCardInfo"},
        {"without RelInPortL", CARDDRV_STANDIN_DIR "/RelInPortL", "undefined symbol: RelInPortL"},
        {"without RelOutPortL", CARDDRV_STANDIN_DIR "/RelOutPortL", "undefined symbol: RelOutPortL"},
    };
    if (!SystemHasADriver())
        cases.push_back(
            {"without a driver library", noDriver.string(), "libCARDDRV.so: cannot open shared object file"});

    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Cards.StatePath());
        RunningSwitchbox program(c.libDir);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.WaitForExit()) << "the switchbox started\n" << program.StderrText();
        // The loader's status for a program it cannot bind.
        EXPECT_TRUE(WIFEXITED(program.Status()) && WEXITSTATUS(program.Status()) == 127) << program.Status();
        // The loader's one line, and nothing of the program's own.
        const std::string& err = program.StderrText();
        EXPECT_NE(err.find(c.loaderSays), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Listing the cards would have created the simulator's state file.
        EXPECT_FALSE(fs::exists(Cards.StatePath())) << "the switchbox called the driver";
    }
}

TEST_F(SwitchboxStart, startsWithTheWholeDriver)
{
    RunningSwitchbox program(SIMDRV_LIBRARY_DIR);
    ASSERT_TRUE(program.Started());
    // The state file appears when the window lists the cards.
    ASSERT_TRUE(program.WaitUntil([this] { return fs::exists(Cards.StatePath()); })) << program.StderrText();
    EXPECT_EQ(program.StderrText().find("symbol lookup error"), std::string::npos) << program.StderrText();

    // Still running when stopped: it ends by the signal, not by itself.
    program.Stop(SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(program.Status()) && WTERMSIG(program.Status()) == SIGTERM) << program.Status();
}

} // namespace
