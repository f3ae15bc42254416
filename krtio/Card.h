#pragma once

#include "carddrv/CardFamily.h"

#include <cstdint>
#include <utility>
#include <vector>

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

private:
    explicit Card(carddrv::CardInfo info) : info_(std::move(info)) {}

    carddrv::CardInfo info_;
};
