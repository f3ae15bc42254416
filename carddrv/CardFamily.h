#pragma once
// What the programs know about the card family: which device IDs belong to it, how many
// channels each has, and how a card's name is read from the driver. The switchbox and
// the command-line tool list cards by these rules, so they agree on every card.

#include "carddrv/CardDriver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace carddrv {

inline constexpr std::uint32_t kDeviceId12 = 0x0FC0; // 12 isolated inputs, 12 FET outputs
inline constexpr std::uint32_t kDeviceId24 = 0x0FD0; // 24 isolated inputs, 24 FET outputs

// The register bits that carry a channel on the widest card. Bits 24-31 of the output
// register are always written as 0.
inline constexpr std::uint32_t kChannelMask = 0x00FFFFFF;

// Inputs (and outputs) of a card of the family; 0 for any other device ID.
constexpr int ChannelsOf(std::uint32_t deviceId)
{
    switch (deviceId) {
    case kDeviceId12: return 12;
    case kDeviceId24: return 24;
    default: return 0;
    }
}

// Card indices a listing asks the driver about at most. Machines have slots for a few
// dozen cards at the very most, so a larger count is a driver fault; walking every index
// it names would stall a program's start for minutes.
inline constexpr std::int32_t kMaxListedCards = 256;

// How many card indices (0 up to this, exclusive) a listing walks when the driver
// reports `count`: none for 0 or less, at most kMaxListedCards.
constexpr std::int32_t ListedCount(std::int32_t count) { return std::clamp(count, 0, kMaxListedCards); }

// One card as the driver describes it.
struct CardInfo {
    std::int32_t Index = 0; // the driver's own card index
    std::uint32_t DeviceId = 0;
    int Channels = 0; // 0: not a card of the family
    std::string Name; // 8-bit text as the driver gave it (Windows-1252), at most 255 bytes
};

// Asks the driver about card `index` through its QueryCardInfo export. Nothing when the
// driver does not answer for that index. The name is the reported size less its
// terminating zero (a size of 0 gives an empty name), at most 255 bytes, and ends at its
// first zero byte: a size beyond the name does not bring the buffer's zeros into it.
std::optional<CardInfo> ReadCardInfo(CardDrvQueryCardInfoFn queryCardInfo, std::int32_t index);

// Every card that answers, of any device ID, in the driver's order: indices 0 to
// ListedCount(count) - 1, none when the count is 0 or less.
std::vector<CardInfo> ListCards(CardDrvGetNumCardsFn getNumCards, CardDrvQueryCardInfoFn queryCardInfo);

} // namespace carddrv
