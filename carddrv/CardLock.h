#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace carddrv {

// Advisory locks that the programs driving one card share, whichever driver is behind it:
// the card's output register holds every output, so a program that reads it, changes some
// bits and writes it back must not interleave with another doing the same.
//
// One small lock file per card, pcie-krt-card-<index>.lock in the lock folder (the
// CARDDRV_LOCK_DIR environment variable; else /run/lock, or /tmp without it; on Windows
// %ProgramData%), made readable and writable by every user, as a card is shared by all.
// Its byte ranges are locked, never its content read for them:
//   - the update lock, held by a program for one read-modify-write of the outputs;
//   - the open mark, held shared by a switchbox for as long as it has the card open;
//   - one pulse mark per channel, held shared by every pulse running on that channel,
//     with the level the first of them found stored beside it.
// Locks go with the process that held them, however it ends.
class CardLock {
public:
    // Opens (creating) the card's lock file; throws std::runtime_error saying why not.
    explicit CardLock(std::int32_t card);
    ~CardLock();
    CardLock(const CardLock&) = delete;
    CardLock& operator=(const CardLock&) = delete;

    const std::string& Path() const { return path_; }

    // The update lock, waiting at most `wait`; false when another program still held it.
    bool LockUpdates(std::chrono::milliseconds wait);
    void UnlockUpdates();

    // Held by a program that keeps its own copy of the outputs (the switchbox).
    void MarkOpen();
    // Whether another program has marked the card open. Under the update lock.
    bool MarkedOpen();

    // A pulse on `channel` begins; `level` is the channel's level now. Returns the level
    // the output is to go back to when the last pulse running on it ends: `level`, unless
    // another pulse was already running. Under the update lock.
    bool BeginPulse(int channel, bool level);
    // The pulse ends: the level to give the output back when it was the last one running on
    // the channel, else nothing (the others still drive it). Under the update lock.
    std::optional<bool> EndPulse(int channel);
    // A level set on purpose while pulses run on `channel` is the one they end at. Under the
    // update lock.
    void SetPulseBase(int channel, bool level);

private:
    struct File;
    std::unique_ptr<File> file_;
    std::string path_;
};

// The folder of the lock files (see CardLock).
std::string CardLockFolder();

} // namespace carddrv
