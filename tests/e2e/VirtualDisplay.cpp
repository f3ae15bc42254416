#include "VirtualDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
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
    pid_t pid = -1;
    if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), e.data()) != 0)
        return -1;
    return pid;
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    for (int n = 140; n < 180 && name_.empty(); ++n) {
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        std::string name = ":" + std::to_string(n);
        pid_t pid = Spawn({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
        if (pid < 0)
            return;
        bool up = WaitFor(
            [&] {
                int status;
                if (waitpid(pid, &status, WNOHANG) == pid)
                    return true; // ended: this number was taken after all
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
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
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
