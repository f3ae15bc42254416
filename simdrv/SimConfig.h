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
    uint32_t initialOutputs = 0;
    uint32_t initialInputs = 0;
};

struct Config {
    std::vector<CardConfig> cards;
    std::optional<int32_t> countOverride; // what GetNumCards reports instead of cards.size()
    bool initialLoopback = false;

    int32_t ReportedCount() const { return countOverride ? *countOverride : static_cast<int32_t>(cards.size()); }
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
