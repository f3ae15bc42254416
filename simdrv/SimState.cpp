#include "simdrv/SimState.h"

#include <cerrno>
#include <cstdio>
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

uint32_t Load(const uint32_t* p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
void Store(uint32_t* p, uint32_t v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

void Fill(StateLayout* s, const Config& cfg)
{
    for (int i = 0; i < kMaxCards; ++i) {
        const bool configured = static_cast<std::size_t>(i) < cfg.cards.size();
        Store(&s->regs[i][0], configured ? cfg.cards[i].initialOutputs : 0);
        Store(&s->regs[i][1], configured ? cfg.cards[i].initialInputs : 0);
        Store(&s->regs[i][2], 0);
        Store(&s->regs[i][3], 0);
    }
    Store(&s->loopback, cfg.initialLoopback ? 1 : 0);
}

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

std::string ResolveStatePath()
{
    if (const char* p = std::getenv("CARDDRV_SIM_STATE"); p != nullptr && *p != '\0')
        return p;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x != nullptr && *x != '\0')
        return std::string(x) + "/carddrv-sim/state";
    return "/tmp/carddrv-sim-" + std::to_string(::geteuid()) + "/state";
}

RegisterFile::RegisterFile(const Config& cfg)
    : onLost_([](const std::string& why) {
          std::fprintf(stderr, "carddrv-sim: state file refused (%s); registers are private to this process\n",
                       why.c_str());
      })
{
    // Anonymous pages, so both storage kinds are plain page-aligned memory.
    void* mem = ::mmap(nullptr, kStateSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        throw std::bad_alloc();
    private_ = static_cast<StateLayout*>(mem);
    private_->magic = kStateMagic;
    private_->version = kStateVersion;
    private_->size = kStateSize;
    private_->slots = kMaxCards;
    Fill(private_, cfg);
    state_ = private_;
}

RegisterFile::~RegisterFile()
{
    if (state_ != private_)
        ::munmap(state_, kStateSize);
    ::munmap(private_, kStateSize);
    if (fd_ >= 0)
        ::close(fd_);
}

std::string RegisterFile::Attach(const std::string& path, const Config& cfg)
{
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
            return dir + " is a symbolic link or not a directory";
        return ErrnoText("cannot open " + dir);
    }
    struct stat st {};
    if (::fstat(dfd.fd, &st) != 0)
        return ErrnoText("cannot inspect " + dir);
    if (st.st_uid != ::geteuid())
        return dir + " is not owned by you";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return dir + " is writable by group or others";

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
    void* mem = ::mmap(nullptr, kStateSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd.fd, 0);
    if (mem == MAP_FAILED)
        return ErrnoText("cannot map " + path);
    auto* s = static_cast<StateLayout*>(mem);
    if (fresh) {
        Fill(s, cfg);
        Store(&s->version, kStateVersion);
        Store(&s->size, kStateSize);
        Store(&s->slots, kMaxCards);
        Store(&s->magic, kStateMagic); // last: marks the file complete
    } else if (Load(&s->magic) != kStateMagic || Load(&s->version) != kStateVersion || Load(&s->size) != kStateSize ||
               Load(&s->slots) != static_cast<uint32_t>(kMaxCards)) {
        ::munmap(mem, kStateSize);
        return path + " is not a simulator state file of this version";
    }
    ::flock(fd.fd, LOCK_UN);

    // What the file holds now is what we carry on from should it be lost.
    for (int i = 0; i < kMaxCards; ++i)
        for (int w = 0; w < kRegisterBytes / 4; ++w)
            Store(&private_->regs[i][w], Load(&s->regs[i][w]));
    Store(&private_->loopback, Load(&s->loopback));

    if (state_ != private_)
        ::munmap(state_, kStateSize);
    if (fd_ >= 0)
        ::close(fd_);
    state_ = s;
    // Kept open: its size is checked before every access.
    fd_ = std::exchange(fd.fd, -1);
    path_ = path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return {};
}

bool RegisterFile::Shared() const { return Live() != private_; }

bool RegisterFile::StillAt(const std::string& path) const
{
    struct stat st {};
    return Shared() && ::lstat(path.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

// Touching a mapped page beyond the end of its file raises SIGBUS, which would kill
// the program, so the size is checked before each access. (A truncation landing
// between this check and the access itself is not covered; that window is a few
// instructions wide.)
StateLayout* RegisterFile::Live() const
{
    if (state_ == private_)
        return state_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Lose(ErrnoText("cannot inspect " + path_));
    else if (st.st_size != static_cast<off_t>(kStateSize))
        Lose(path_ + " shrank or grew to " + std::to_string(st.st_size) + " bytes while in use");
    return state_;
}

void RegisterFile::Lose(const std::string& why) const
{
    ::munmap(state_, kStateSize);
    state_ = private_;
    ::close(fd_);
    fd_ = -1;
    if (onLost_)
        onLost_(why);
}

bool RegisterFile::ValidAccess(int32_t card, int32_t offset, int width)
{
    return card >= 0 && card < kMaxCards && (width == 1 || width == 2 || width == 4) && offset >= 0 &&
           offset <= kRegisterBytes - width && offset % width == 0;
}

// Narrow accesses are done on the containing 32-bit word, so the file only ever
// sees 32-bit atomics and byte n of a register is bits 8n..8n+7 of its value.
uint32_t RegisterFile::Read(int32_t card, int32_t offset, int width) const
{
    const int word = offset / 4;
    const uint32_t v = Load(&Live()->regs[card][word]);
    Store(&private_->regs[card][word], v);
    if (width == 4)
        return v;
    const uint32_t mask = width == 1 ? 0xFFu : 0xFFFFu;
    return (v >> (8 * (offset % 4))) & mask;
}

void RegisterFile::Write(int32_t card, int32_t offset, int width, uint32_t value)
{
    StateLayout* s = Live();
    uint32_t* w = &s->regs[card][offset / 4];
    if (width == 4) {
        Store(w, value);
    } else {
        const int shift = 8 * (offset % 4);
        const uint32_t mask = (width == 1 ? 0xFFu : 0xFFFFu) << shift;
        uint32_t old = Load(w);
        while (!__atomic_compare_exchange_n(w, &old, (old & ~mask) | ((value << shift) & mask), false, __ATOMIC_SEQ_CST,
                                            __ATOMIC_SEQ_CST)) {
        }
    }
    Mirrored(s, card, offset);
}

void RegisterFile::SetBits(int32_t card, int32_t offset, uint32_t mask, bool on)
{
    StateLayout* s = Live();
    uint32_t* w = &s->regs[card][offset / 4];
    if (on)
        __atomic_fetch_or(w, mask, __ATOMIC_SEQ_CST);
    else
        __atomic_fetch_and(w, ~mask, __ATOMIC_SEQ_CST);
    Mirrored(s, card, offset);
}

// After a write: loopback copies whatever the outputs now hold to the inputs, and the
// private copy takes the new values.
void RegisterFile::Mirrored(StateLayout* s, int32_t card, int32_t offset)
{
    const int word = offset / 4;
    const bool loopback = Load(&s->loopback) != 0;
    if (word == 0 && loopback)
        Store(&s->regs[card][1], Load(&s->regs[card][0]));
    Store(&private_->loopback, loopback ? 1 : 0);
    Store(&private_->regs[card][word], Load(&s->regs[card][word]));
    Store(&private_->regs[card][1], Load(&s->regs[card][1]));
}

bool RegisterFile::Loopback() const
{
    const uint32_t on = Load(&Live()->loopback);
    Store(&private_->loopback, on);
    return on != 0;
}

void RegisterFile::SetLoopback(bool on)
{
    Store(&Live()->loopback, on ? 1 : 0);
    Store(&private_->loopback, on ? 1 : 0);
}

void RegisterFile::Reset(const Config& cfg)
{
    StateLayout* s = Live();
    Fill(s, cfg);
    if (s != private_)
        Fill(private_, cfg);
}

} // namespace simdrv
