// Which cards the simulated driver pretends to have, and how they misbehave.
// Shared by the library and the cardsim tool so both agree on the card list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simdrv {

// The state file has room for this many cards.
inline constexpr int kMaxCards = 16;
// Longest name a config may give (the caller's buffer holds 256 bytes with the zero).
inline constexpr std::size_t kMaxNameLength = 255;

struct CardConfig {
    uint32_t deviceId = 0;
    std::string name;
    bool queryFails = false;                  // QueryCardInfo returns 0
    bool unterminatedName = false;            // name fills the buffer with no zero
    std::optional<uint32_t> reportedNameSize; // lie about the name size
    bool ioFails = false;                     // register reads give 0, writes are dropped
    uint32_t readDelayMs = 0;                 // every register read takes this long
    uint32_t initialOutputs = 0;
    uint32_t initialInputs = 0;
};

// Longest read delay a config may ask for: enough for any slow-bus scenario, short of a
// hang that would look like a broken test.
inline constexpr uint32_t kMaxReadDelayMs = 10000;

struct Config {
    std::vector<CardConfig> cards;
    std::optional<int32_t> countOverride; // what GetNumCards reports instead of cards.size()
    bool initialLoopback = false;
    bool failAll = false;        // every export fails: no count, no card answers, no register works
    bool repeatLastCard = false; // indices past the card list, below the count, answer as the last card

    int32_t ReportedCount() const
    {
        if (countOverride)
            return *countOverride;
        return failAll ? -1 : static_cast<int32_t>(cards.size());
    }

    // The card that answers QueryCardInfo for `index`, if any (a repeated last card included).
    const CardConfig* AnsweringCard(int32_t index) const;
};

// Two cards: a 24-channel card at index 0 and a 12-channel card at index 1.
Config DefaultConfig();

// Parses the line format described in simdrv/README.md. On failure returns
// nullopt and sets `error` to "line N: what is wrong".
std::optional<Config> ParseConfig(std::string_view text, std::string& error);

struct LoadedConfig {
    Config config;        // no cards when `error` is set
    std::string source;   // file path, or "built-in default"
    std::string error;    // one line, ready for stderr; empty when fine
    std::string identity; // differs whenever the effective configuration does
};

// Reads the file named by CARDDRV_SIM_CONFIG, or the default when it is unset or empty.
LoadedConfig LoadConfig();

// Channels per card: 24 or 12 for the known device IDs, all 32 register bits otherwise.
int ChannelCount(uint32_t deviceId);

} // namespace simdrv
