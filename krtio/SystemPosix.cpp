/*
 * Answers the questions of System.h on POSIX systems with plain C library calls and fixed strings,
 * keeping no state of its own. Paths are passed on as the bytes given, and a call that fails comes
 * back as nullptr, false or an empty string.
 */
#include "krtio/System.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

const char* DriverLibraryFile() { return "libCARDDRV.so"; }

const char* DriverLibrarySearch() { return "found by the system loader's search\npath"; }

void PrepareStandardStreams() {}

void KeepRunningOnClosedPipe() { std::signal(SIGPIPE, SIG_IGN); }

std::string UserConfigFolder()
{
    // As the XDG base directory rules say: a relative XDG_CONFIG_HOME is ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    // Tried too when XDG_CONFIG_HOME is empty. HOME=/home/u gives /home/u/.config.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    return {};
}

char PathSeparator() { return '/'; }

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool PathExists(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a dangling link counts as absent.
    return ::stat(path.c_str(), &st) == 0;
}

bool CivilTime(std::time_t t, bool utc, std::tm& out)
{
    return (utc ? ::gmtime_r(&t, &out) : ::localtime_r(&t, &out)) != nullptr;
}

const char* NamesFilePlace()
{
    return "$XDG_CONFIG_HOME/krtio/cardN.names, where XDG_CONFIG_HOME\nis ~/.config when unset";
}
