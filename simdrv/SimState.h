// The simulated cards' registers. They normally live in a small file mapped
// shared so that cardsim can watch outputs and drive inputs of a running
// program; when that file cannot be used safely they live in private memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "simdrv/SimConfig.h"

namespace simdrv {

inline constexpr int kRegisterBytes = 16;           // per card: outputs, inputs, two spare words
inline constexpr uint32_t kStateMagic = 0x4D534443; // "CDSM" in a little-endian dump
inline constexpr uint32_t kStateVersion = 1;

// On-disk layout. Every field is only touched with 32-bit atomic operations.
struct StateLayout {
    uint32_t magic;
    uint32_t version;
    uint32_t size;  // sizeof(StateLayout)
    uint32_t slots; // kMaxCards
    uint32_t loopback;
    uint32_t reserved[3];
    uint32_t regs[kMaxCards][kRegisterBytes / 4];
};
static_assert(sizeof(StateLayout) == 32 + kMaxCards * kRegisterBytes);

// $CARDDRV_SIM_STATE, else $XDG_RUNTIME_DIR/carddrv-sim/state,
// else /tmp/carddrv-sim-<uid>/state; on Windows %LOCALAPPDATA%\carddrv-sim\state.
std::string ResolveStatePath();

// An environment variable's value, empty when unset. On Windows paths are read through
// the wide API and kept in UTF-8, so that any path works whatever the system's code page.
std::string EnvironmentValue(const char* name);
#ifdef _WIN32
// A path kept in UTF-8, as the wide API takes it.
std::wstring WidePath(const std::string& utf8);
#endif

class RegisterFile {
public:
    using LostHandler = std::function<void(const std::string& why)>;

    // Starts in private memory holding cfg's initial values.
    explicit RegisterFile(const Config& cfg);
    ~RegisterFile();
    RegisterFile(const RegisterFile&) = delete;
    RegisterFile& operator=(const RegisterFile&) = delete;

    // Switches to the shared state file at `path`, creating it (and its
    // directory) from cfg's initial values if it does not exist. Returns an
    // empty string on success, otherwise why the file was refused; the object
    // then stays in private memory.
    std::string Attach(const std::string& path, const Config& cfg);

    // Whether the registers are in the state file. A file whose size changes while in
    // use (truncated behind our back, say) is dropped: the registers go on in private
    // memory with the last values this object saw, and the lost handler is told why, once.
    bool Shared() const;
    // Whether `path` still names the file we mapped (it may have been removed or replaced).
    bool StillAt(const std::string& path) const;
    // By default a lost file is reported on stderr as the library reports a refused one.
    void SetOnLost(LostHandler handler) { onLost_ = std::move(handler); }

    // `width` is 1, 2 or 4 bytes; the offset must be a multiple of it and
    // inside the card's 16 bytes.
    static bool ValidAccess(int32_t card, int32_t offset, int width);
    // Callers check ValidAccess() first.
    uint32_t Read(int32_t card, int32_t offset, int width) const;
    void Write(int32_t card, int32_t offset, int width, uint32_t value);
    // Read-modify-write of single input bits, so concurrent writers don't lose updates.
    void SetBits(int32_t card, int32_t offset, uint32_t mask, bool on);

    bool Loopback() const;
    void SetLoopback(bool on);
    // Back to cfg's initial values (registers of unconfigured slots become 0).
    void Reset(const Config& cfg);

private:
    // Runs `f` on the registers, atomically against every other user of the state file: on
    // its content under its lock (written back when `write`), or on the private registers
    // when there is no file (any more). A file that is no longer whole is dropped first.
    // Afterwards the private registers hold what `f` left.
    void Access(bool write, const std::function<void(StateLayout*)>& f) const;
    void Lose(const std::string& why) const;
    static void Mirrored(StateLayout* s, int32_t card, int32_t offset);
    static void Copy(const StateLayout* from, StateLayout* to);
    static void Fill(StateLayout* s, const Config& cfg);
    // A freshly created file: the header last, so a complete magic marks it complete.
    static void Initialise(StateLayout* s, const Config& cfg);
    static bool Valid(const StateLayout* s);
    // Private memory for the registers, and its release; the shared view's release.
    static StateLayout* AllocatePrivate();
    static void FreePrivate(StateLayout* s);
    static void Unmap(StateLayout* s);
    void CloseFile() const;
    // Switches to the state file: its content now is `snapshot`; `mapped` is its mapping
    // where it is mapped (Windows), else null; fd its descriptor where kept, else -1.
    void Adopt(const StateLayout& snapshot, StateLayout* mapped, int fd, const std::string& path, uint64_t volume,
               uint64_t index);

    // Where accesses go: the file's mapping (Windows) or the private registers. Checking
    // happens inside const reads, and a lost file changes where they go.
    mutable StateLayout* state_ = nullptr;
    // Private registers: where everything lives when not shared, and otherwise a copy of
    // what the file held at the last access, to carry on from if it is lost.
    StateLayout* private_ = nullptr;
    // The open state file (POSIX): read and written with pread and pwrite under its flock,
    // never mapped, so a file truncated at any moment costs a short read, not a SIGBUS.
    // Windows maps it (and refuses to shrink a mapped file), so there it is not kept.
    mutable int fd_ = -1;
    std::string path_;
    // The mapped file's identity (device and inode, or volume and file index).
    uint64_t fileVolume_ = 0;
    uint64_t fileIndex_ = 0;
    LostHandler onLost_;
};

} // namespace simdrv
