// The register file on POSIX systems: the state file read and written under its flock,
// private memory from anonymous pages.
#include "simdrv/SimState.h"

#include "simdrv/SimAtomic.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simdrv {

namespace {

constexpr std::size_t kStateSize = sizeof(StateLayout);

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Closes the descriptor on every way out of Attach().
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ResolveStatePath()
{
    if (std::string p = EnvironmentValue("CARDDRV_SIM_STATE"); !p.empty())
        return p;
    if (std::string x = EnvironmentValue("XDG_RUNTIME_DIR"); !x.empty())
        return x + "/carddrv-sim/state";
    return "/tmp/carddrv-sim-" + std::to_string(::geteuid()) + "/state";
}

StateLayout* RegisterFile::AllocatePrivate()
{
    // Anonymous pages, so both storage kinds are plain page-aligned memory.
    void* mem = ::mmap(nullptr, kStateSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<StateLayout*>(mem);
}

void RegisterFile::FreePrivate(StateLayout* s) { ::munmap(s, kStateSize); }

void RegisterFile::Unmap(StateLayout* s) { ::munmap(s, kStateSize); }

void RegisterFile::CloseFile() const
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::string RegisterFile::Attach(const std::string& path, const Config& cfg)
{
    // A relative path would name a different file in every program's current directory.
    if (path.empty() || path[0] != '/')
        return path + " is not an absolute path (CARDDRV_SIM_STATE must name the file from /)";
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return path + " does not name a file";

    // Only the last directory level is created; it is private from the start.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return ErrnoText("cannot create " + dir);
    Fd dfd{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (dfd.fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return dir + " is a symbolic link or not a directory; set CARDDRV_SIM_STATE to a file in a directory of "
                         "your own, or XDG_RUNTIME_DIR to your private runtime directory";
        return ErrnoText("cannot open " + dir);
    }
    struct stat st {};
    if (::fstat(dfd.fd, &st) != 0)
        return ErrnoText("cannot inspect " + dir);
    // Someone else may have made the directory first (in /tmp, say): keep away from it,
    // and say how to get out of their way.
    const std::string wayOut = "; set CARDDRV_SIM_STATE to a file in a directory of your own, or XDG_RUNTIME_DIR to "
                               "your private runtime directory";
    if (st.st_uid != ::geteuid())
        return dir + " is not owned by you" + wayOut;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return dir + " is writable by group or others" + wayOut;

    // openat() on the descriptor we checked, so the directory cannot be swapped underneath us.
    // O_NONBLOCK: a FIFO planted here must not hold the open; its kind is checked next.
    Fd fd{::openat(dfd.fd, base.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600)};
    if (fd.fd < 0) {
        if (errno == ELOOP)
            return path + " is a symbolic link";
        return ErrnoText("cannot open " + path);
    }
    if (::fstat(fd.fd, &st) != 0)
        return ErrnoText("cannot inspect " + path);
    if (!S_ISREG(st.st_mode))
        return path + " is not a regular file";
    if (st.st_uid != ::geteuid())
        return path + " is not owned by you";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + " is writable by group or others";
    // The registers are the user's own (files are created 0600); an existing file opened up
    // since is refused, not quietly changed.
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        return path + " is readable by group or others (chmod 600 it to use it)";

    // Serialise creation: whoever locks a still-empty file first initialises it.
    while (::flock(fd.fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return ErrnoText("cannot lock " + path);
    }
    if (::fstat(fd.fd, &st) != 0)
        return ErrnoText("cannot inspect " + path);
    const bool fresh = st.st_size == 0;
    if (fresh && ::ftruncate(fd.fd, kStateSize) != 0)
        return ErrnoText("cannot size " + path);
    if (!fresh && st.st_size != static_cast<off_t>(kStateSize)) {
        return path + " has " + std::to_string(st.st_size) + " bytes instead of " + std::to_string(kStateSize) +
               "; not a simulator state file";
    }
    StateLayout snapshot{};
    if (fresh) {
        Initialise(&snapshot, cfg);
        if (::pwrite(fd.fd, &snapshot, kStateSize, 0) != static_cast<ssize_t>(kStateSize))
            return ErrnoText("cannot write " + path);
    } else if (::pread(fd.fd, &snapshot, kStateSize, 0) != static_cast<ssize_t>(kStateSize) || !Valid(&snapshot)) {
        return path + " is not a simulator state file of this version";
    }
    ::flock(fd.fd, LOCK_UN);

    // Kept open: every access reads and writes it under its lock.
    Adopt(snapshot, nullptr, std::exchange(fd.fd, -1), path, st.st_dev, st.st_ino);
    return {};
}

bool RegisterFile::StillAt(const std::string& path) const
{
    struct stat st {};
    return Shared() && ::lstat(path.c_str(), &st) == 0 && st.st_dev == fileVolume_ && st.st_ino == fileIndex_;
}

bool RegisterFile::Shared() const
{
    if (fd_ < 0)
        return false;
    Access(false, [](StateLayout*) {});
    return fd_ >= 0;
}

// Every access is one read of the whole file (and, for a change, one write of it) under
// its flock, shared or exclusive: as atomic against the other users as the words of a
// shared mapping were, and a file truncated meanwhile gives a short read, never a fault.
void RegisterFile::Access(bool write, const std::function<void(StateLayout*)>& f) const
{
    if (fd_ < 0) {
        f(private_);
        return;
    }
    while (::flock(fd_, write ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) {
            Lose(ErrnoText("cannot lock " + path_));
            f(private_);
            return;
        }
    }
    StateLayout s{};
    struct stat st {};
    std::string why;
    const ssize_t n = ::pread(fd_, &s, kStateSize, 0);
    if (::fstat(fd_, &st) != 0)
        why = ErrnoText("cannot inspect " + path_);
    else if (st.st_size != static_cast<off_t>(kStateSize) || n != static_cast<ssize_t>(kStateSize))
        why = path_ + " shrank or grew to " + std::to_string(st.st_size) + " bytes while in use";
    else if (!Valid(&s))
        why = path_ + " is no longer a simulator state file";
    if (why.empty()) {
        f(&s);
        if (write && ::pwrite(fd_, &s, kStateSize, 0) != static_cast<ssize_t>(kStateSize))
            why = ErrnoText("cannot write " + path_);
    }
    ::flock(fd_, LOCK_UN);
    if (!why.empty()) {
        Lose(why);
        f(private_);
        return;
    }
    Copy(&s, private_);
}

} // namespace simdrv
