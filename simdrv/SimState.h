// The simulated cards' registers. They normally live in a small file mapped
// shared so that cardsim can watch outputs and drive inputs of a running
// program; when that file cannot be used safely they live in private memory.
#pragma once

#include <cstdint>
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

class RegisterFile {
public:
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

    bool Shared() const { return shared_; }
    // Whether `path` still names the file we mapped (it may have been removed or replaced).
    bool StillAt(const std::string& path) const;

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
    uint32_t* Word(int32_t card, int32_t offset) const;
    static void Fill(StateLayout* s, const Config& cfg);
    // A freshly created file: the header last, so a complete magic marks it complete.
    static void Initialise(StateLayout* s, const Config& cfg);
    static bool Valid(const StateLayout* s);

    StateLayout* state_ = nullptr;
    bool shared_ = false;
    // The mapped file's identity (device and inode, or volume and file index).
    uint64_t fileVolume_ = 0;
    uint64_t fileIndex_ = 0;
};

} // namespace simdrv
