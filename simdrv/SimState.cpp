#include "simdrv/SimState.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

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
{
    // Anonymous pages, so both storage kinds are plain page-aligned memory.
    void* mem = ::mmap(nullptr, kStateSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        throw std::bad_alloc();
    state_ = static_cast<StateLayout*>(mem);
    state_->magic = kStateMagic;
    state_->version = kStateVersion;
    state_->size = kStateSize;
    state_->slots = kMaxCards;
    Fill(state_, cfg);
}

RegisterFile::~RegisterFile() { ::munmap(state_, kStateSize); }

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
    Fd fd{::openat(dfd.fd, base.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)};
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

    ::munmap(state_, kStateSize);
    state_ = s;
    shared_ = true;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return {};
}

bool RegisterFile::StillAt(const std::string& path) const
{
    struct stat st {};
    return shared_ && ::lstat(path.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_;
}

bool RegisterFile::ValidAccess(int32_t card, int32_t offset, int width)
{
    return card >= 0 && card < kMaxCards && (width == 1 || width == 2 || width == 4) && offset >= 0 &&
           offset <= kRegisterBytes - width && offset % width == 0;
}

uint32_t* RegisterFile::Word(int32_t card, int32_t offset) const { return &state_->regs[card][offset / 4]; }

// Narrow accesses are done on the containing 32-bit word, so the file only ever
// sees 32-bit atomics and byte n of a register is bits 8n..8n+7 of its value.
uint32_t RegisterFile::Read(int32_t card, int32_t offset, int width) const
{
    const uint32_t v = Load(Word(card, offset));
    if (width == 4)
        return v;
    const uint32_t mask = width == 1 ? 0xFFu : 0xFFFFu;
    return (v >> (8 * (offset % 4))) & mask;
}

void RegisterFile::Write(int32_t card, int32_t offset, int width, uint32_t value)
{
    uint32_t* w = Word(card, offset);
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
    // Loopback: whatever the outputs now hold shows up on the inputs.
    if (offset / 4 == 0 && Loopback())
        Store(&state_->regs[card][1], Load(w));
}

void RegisterFile::SetBits(int32_t card, int32_t offset, uint32_t mask, bool on)
{
    uint32_t* w = Word(card, offset);
    if (on)
        __atomic_fetch_or(w, mask, __ATOMIC_SEQ_CST);
    else
        __atomic_fetch_and(w, ~mask, __ATOMIC_SEQ_CST);
    if (offset / 4 == 0 && Loopback())
        Store(&state_->regs[card][1], Load(w));
}

bool RegisterFile::Loopback() const { return Load(&state_->loopback) != 0; }

void RegisterFile::SetLoopback(bool on) { Store(&state_->loopback, on ? 1 : 0); }

void RegisterFile::Reset(const Config& cfg) { Fill(state_, cfg); }

} // namespace simdrv
