// Start of the settings program to its first complete frame, against a bare Qt window
// that decodes the same photograph: each measured from spawning the process to its
// "frame" line. One warm-up run of each, then runs of both in turn (9 unless an argument
// says otherwise); prints the medians, their ratio, and the settings program's time to its
// help window ("help" line).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct Times {
    double frame = -1;
    double help = -1;
};

// Milliseconds from spawning path to each of its report lines.
static Times TimeToReports(const char* path)
{
    Times times;
    int fds[2];
    if (pipe(fds) != 0)
        return times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0)
        return times;
    close(fds[1]);
    std::string pending;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        const double at = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
            const std::string line = pending.substr(0, eol);
            if (line == "frame")
                times.frame = at;
            else if (line == "help")
                times.help = at;
        }
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return times;
}

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    TimeToReports(SETTINGS_FRAME);
    TimeToReports(BARE_FRAME);
    std::vector<double> settingsFrame, bareFrame, help;
    for (int i = 0; i < runs; ++i) {
        const Times settings = TimeToReports(SETTINGS_FRAME);
        const Times bare = TimeToReports(BARE_FRAME);
        if (settings.frame < 0 || bare.frame < 0 || settings.help < 0) {
            std::fprintf(stderr, "a program did not report its first frame or its help window\n");
            return 1;
        }
        settingsFrame.push_back(settings.frame);
        bareFrame.push_back(bare.frame);
        help.push_back(settings.help);
    }
    const double s = Median(settingsFrame), b = Median(bareFrame);
    std::printf("medians of %d runs\nsettings first frame: %.1f ms\nbare Qt window:       %.1f ms\n", runs, s, b);
    std::printf("ratio: %.2fx (goal <= 1.3x)\nsettings help window: %.1f ms from start\n", s / b, Median(help));
    return 0;
}
