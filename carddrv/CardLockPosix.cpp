// The card locks on POSIX systems: open file description locks (F_OFD_SETLK), which belong
// to the open file rather than the process, so one process may hold several and none is
// dropped by closing another descriptor of the same file.
#include "carddrv/CardLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carddrv {

namespace {

constexpr off_t kUpdateByte = 0;
constexpr off_t kOpenByte = 1;
constexpr off_t kBaseLevels = 32; // one byte per channel: '0' or '1'
constexpr off_t kPulseMarks = 64; // one locked byte per channel

// One byte of the file locked (F_RDLCK, F_WRLCK) or unlocked, without waiting.
bool LockByte(int fd, off_t at, short type)
{
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool IsDirectory(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

struct CardLock::File {
    int fd = -1;
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string CardLockFolder()
{
    if (const char* dir = std::getenv("CARDDRV_LOCK_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return IsDirectory("/run/lock") ? "/run/lock" : "/tmp";
}

CardLock::CardLock(std::int32_t card) : file_(std::make_unique<File>())
{
    path_ = CardLockFolder() + "/pcie-krt-card-" + std::to_string(card) + ".lock";
    // Someone else's file in a sticky folder cannot be opened with O_CREAT (protected_regular):
    // open what is there first, create only what is missing.
    for (int attempt = 0; attempt < 8 && file_->fd < 0; ++attempt) {
        file_->fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (file_->fd < 0 && errno == ENOENT) {
            file_->fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
            if (file_->fd >= 0)
                ::fchmod(file_->fd, 0666); // past the umask: every user of the card locks it
            else if (errno == EEXIST)
                continue;
        }
        if (file_->fd < 0)
            throw std::runtime_error("cannot open the lock file " + path_ + ": " + std::strerror(errno));
    }
    if (file_->fd < 0)
        throw std::runtime_error("cannot open the lock file " + path_);
    struct stat st {};
    if (::fstat(file_->fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw std::runtime_error("the lock file " + path_ + " is not a regular file");
}

CardLock::~CardLock() = default;

bool CardLock::LockUpdates(std::chrono::milliseconds wait)
{
    // No lock call waits with a deadline, so try again every few milliseconds: a holder
    // keeps the lock for one read and one write of the register.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (LockByte(file_->fd, kUpdateByte, F_WRLCK))
            return true;
        if (errno != EAGAIN && errno != EACCES)
            throw std::runtime_error("cannot lock " + path_ + ": " + std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

void CardLock::UnlockUpdates() { LockByte(file_->fd, kUpdateByte, F_UNLCK); }

void CardLock::MarkOpen()
{
    // A program looking for the mark holds the byte for a moment only; one that keeps it
    // costs the mark, never the caller's time.
    for (int attempt = 0; attempt < 50 && !LockByte(file_->fd, kOpenByte, F_RDLCK); ++attempt) {
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

bool CardLock::MarkedOpen()
{
    if (!LockByte(file_->fd, kOpenByte, F_WRLCK))
        return true;
    LockByte(file_->fd, kOpenByte, F_UNLCK);
    return false;
}

namespace {

void StoreLevel(int fd, int channel, bool level)
{
    const char c = level ? '1' : '0';
    [[maybe_unused]] const auto n = ::pwrite(fd, &c, 1, kBaseLevels + channel);
}

bool StoredLevel(int fd, int channel, bool otherwise)
{
    char c = 0;
    if (::pread(fd, &c, 1, kBaseLevels + channel) != 1 || (c != '0' && c != '1'))
        return otherwise;
    return c == '1';
}

} // namespace

bool CardLock::BeginPulse(int channel, bool level)
{
    const int fd = file_->fd;
    bool base = level;
    if (LockByte(fd, kPulseMarks + channel, F_WRLCK))
        StoreLevel(fd, channel, level); // the first pulse: what it found is what all end at
    else
        base = StoredLevel(fd, channel, level);
    LockByte(fd, kPulseMarks + channel, F_RDLCK);
    return base;
}

std::optional<bool> CardLock::EndPulse(int channel)
{
    const int fd = file_->fd;
    LockByte(fd, kPulseMarks + channel, F_UNLCK);
    if (!LockByte(fd, kPulseMarks + channel, F_WRLCK))
        return std::nullopt;
    const bool base = StoredLevel(fd, channel, false);
    LockByte(fd, kPulseMarks + channel, F_UNLCK);
    return base;
}

void CardLock::SetPulseBase(int channel, bool level)
{
    const int fd = file_->fd;
    if (LockByte(fd, kPulseMarks + channel, F_WRLCK))
        LockByte(fd, kPulseMarks + channel, F_UNLCK); // no pulse runs there
    else
        StoreLevel(fd, channel, level);
}

} // namespace carddrv
