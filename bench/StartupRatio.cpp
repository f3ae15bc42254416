// Start of the settings program to its first complete frame, against a bare Qt window
// that decodes the same photograph: each measured from spawning the process to its
// "frame" line. One warm-up run of each, then one measured run; prints the ratio.
#include <chrono>
#include <cstdio>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static double TimeToFrame(const char* path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0)
        return -1;
    close(fds[1]);
    char buf[64];
    ssize_t n = read(fds[0], buf, sizeof buf);
    auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (n <= 0)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

int main()
{
    TimeToFrame(SETTINGS_FRAME);
    TimeToFrame(BARE_FRAME);
    double settings = TimeToFrame(SETTINGS_FRAME);
    double bare = TimeToFrame(BARE_FRAME);
    if (settings < 0 || bare < 0) {
        std::fprintf(stderr, "a program did not report its first frame\n");
        return 1;
    }
    std::printf("settings first frame: %.1f ms\nbare Qt window:       %.1f ms\nratio: %.2fx (goal <= 1.3x)\n", settings,
                bare, settings / bare);
    return 0;
}
