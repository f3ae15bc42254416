#pragma once

#include "carddrv/CardFamily.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace carddrv {
class CardLock;
}

// Binds the driver library at run time. Throws Failure (runtime) when it is not found, or
// when it lacks one of the four exports krtio calls; the other 29 are not needed.
void RequireDriver();

// Every card that answers, of any device ID, in the driver's order.
std::vector<carddrv::CardInfo> AnsweringCards();

// One card of the family, reached through the run-time binding.
class Card {
public:
    // Checks that the driver reports card `index`, that it answers, and that it is a card
    // of the family; throws Failure (runtime) saying which is not so.
    static Card Open(std::int32_t index);

    const carddrv::CardInfo& Info() const { return info_; }
    int Channels() const { return info_.Channels; }
    // The bits of the card's channels.
    std::uint32_t ChannelMask() const;
    // Throws Failure (runtime) for a channel the card lacks.
    void CheckChannel(int channel) const;

    // The input register, bits beyond the card's channels cleared.
    std::uint32_t Inputs() const;
    // The output register as read back, all 32 bits.
    std::uint32_t Outputs() const;
    void WriteOutputs(std::uint32_t word) const;

    // The card's shared locks (carddrv/CardLock.h), opened on first use. Throws Failure
    // (runtime) when the lock file cannot be used.
    carddrv::CardLock& Lock() const;

private:
    explicit Card(carddrv::CardInfo info);

    carddrv::CardInfo info_;
    mutable std::shared_ptr<carddrv::CardLock> lock_;
};

// How long a read-modify-write waits for another program's to end.
inline constexpr int kLockWaitMs = 3000;

// One read-modify-write of the card's outputs, atomic against every other program that
// takes the card's update lock: holds it while the object lives. Throws Failure (runtime)
// when another program keeps it longer than kLockWaitMs. Says once on stderr when a
// switchbox has the card open, as its next click writes its own copy of the outputs.
class OutputUpdate {
public:
    explicit OutputUpdate(const Card& card);
    ~OutputUpdate();
    OutputUpdate(const OutputUpdate&) = delete;
    OutputUpdate& operator=(const OutputUpdate&) = delete;

private:
    const Card& card_;
};
