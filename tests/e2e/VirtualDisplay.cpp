#include "VirtualDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts argv[0] with extra environment entries; passFd, when given, becomes the child's fd 3.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int passFd = -1)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string& extra : extraEnv) {
        std::string key = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
        env.push_back(extra);
    }
    std::vector<char*> a, e;
    for (const auto& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env)
        e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, a[0], &actions, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

} // namespace

// Xvfb picks a free display number itself and writes it to -displayfd, so another
// server on the machine can never be mistaken for ours. The display counts as up only
// once a client has connected to it; a server that never gets there is replaced.
VirtualDisplay::VirtualDisplay()
{
    for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        pid_t pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, fds[1]);
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) == 1) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break; // Xvfb ended without a display
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        std::erase_if(number, [](char c) { return c < '0' || c > '9'; });
        const std::string name = ":" + number;
        bool up = !number.empty() &&
                  WaitFor(
                      [&] {
                          if (waitpid(pid, nullptr, WNOHANG) == pid)
                              return true; // ended; not up
                          return std::system(("xdpyinfo -display " + name + " >/dev/null 2>&1").c_str()) == 0;
                      },
                      std::chrono::seconds(10));
        if (up && kill(pid, 0) == 0) {
            xvfb_ = pid;
            name_ = name;
        } else {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

VirtualDisplay::~VirtualDisplay()
{
    for (pid_t pid : launched_)
        if (kill(pid, 0) == 0) {
            kill(pid, SIGTERM);
            int status;
            if (!WaitExit(pid, std::chrono::seconds(5), &status)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    if (windowManager_ > 0) {
        kill(windowManager_, SIGTERM);
        waitpid(windowManager_, nullptr, 0);
    }
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

bool VirtualDisplay::StartWindowManager()
{
    if (!Ok())
        return false;
    windowManager_ = Spawn({"openbox"}, {"DISPLAY=" + name_});
    if (windowManager_ < 0)
        return false;
    // A window mapped while the manager is still starting can be lost: wait until it
    // announces itself on the root window.
    return WaitFor([&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; },
                   std::chrono::seconds(10));
}

pid_t VirtualDisplay::Launch(const std::string& path, const std::vector<std::string>& env)
{
    std::vector<std::string> all = env;
    all.push_back("DISPLAY=" + name_);
    all.push_back("QT_QPA_PLATFORM=xcb");
    pid_t pid = Spawn({path}, all);
    if (pid > 0)
        launched_.push_back(pid);
    return pid;
}

std::string VirtualDisplay::Run(const std::string& command) const
{
    std::string full = "DISPLAY=" + name_ + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(full.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

QImage VirtualDisplay::Screenshot() const
{
    char path[] = "/tmp/e2e-shot-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    Run(std::string("import -window root png:") + path);
    QImage image(QString::fromUtf8(path), "PNG");
    std::remove(path);
    return image.convertToFormat(QImage::Format_RGB32);
}

bool VirtualDisplay::WaitExit(pid_t pid, std::chrono::milliseconds deadline, int* status)
{
    return WaitFor([&] { return waitpid(pid, status, WNOHANG) == pid; }, deadline);
}

bool VirtualDisplay::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
