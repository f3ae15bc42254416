#pragma once

#include "krtio/Names.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The clock of watch's timestamps.
enum class WatchClock { Monotonic, Realtime, Utc, Localtime };

// What the command line asks for, checked for form but not yet against a card.
struct Request {
    std::string Command; // list, info, get, set, watch, pulse; empty with --help or --version alone
    bool Help = false;
    bool Version = false;
    bool Json = false;
    std::int32_t Card = 0;
    bool CardGiven = false;               // info: without a card, every card of the family
    std::optional<std::string> NamesFile; // --names
    ChannelNames Names;                   // the card's, once read
    // Channels as written: a number (negative ones included, reported against the card) or
    // a name from the card's names file. ResolveChannelNames turns them into numbers.
    std::vector<std::string> ChannelWords;
    std::vector<std::pair<std::string, bool>> LevelWords; // set: channel as written, level
    std::vector<int> Channels;                            // get, watch: the channels named; pulse: one
    std::vector<std::pair<int, bool>> Levels;             // set: channel and level, as named
    std::optional<std::uint32_t> Word;                    // set --word
    bool All = false;                                     // list --all
    bool Outputs = false;                                 // get --outputs
    bool Hex = false;                                     // get --hex
    bool Low = false;                                     // pulse --low
    std::chrono::microseconds Interval{15000};            // watch --interval
    std::optional<long> Count;                            // watch --count
    std::optional<std::chrono::microseconds> Timeout;     // watch --timeout
    std::optional<std::chrono::microseconds> IdleTimeout; // watch --idle-timeout
    std::chrono::microseconds Debounce{0};                // watch --debounce
    bool Rising = true;                                   // watch --edges
    bool Falling = true;
    bool Initial = false;                     // watch --initial
    bool Quiet = false;                       // watch --quiet
    WatchClock Clock = WatchClock::Monotonic; // watch --realtime, --utc, --localtime
    std::optional<std::string> Format;        // watch --format
    std::chrono::microseconds PulseLength{0}; // pulse --ms
};

// Reads the arguments after the program name. Throws Failure (usage) with one line that
// says what is wrong.
Request ParseCommandLine(const std::vector<std::string>& args);

// A level word: 1/0, on/off, high/low, true/false, active/inactive (any case).
std::optional<bool> LevelWord(const std::string& text);

// A duration: a number with us, ms or s after it ("250ms", "1.5s"), or a bare number in
// `bareUnit` (what the option took before units existed). Nothing else: no sign, no
// spaces, no exponent.
std::optional<std::chrono::microseconds> Duration(const std::string& text, std::chrono::microseconds bareUnit);

// The options of each command (long name, short letter or 0, whether it takes a value),
// for --help --json.
struct OptionInfo {
    const char* Long;
    char Short;
    const char* Value; // what the value is, or nullptr for a flag
};
const std::vector<std::pair<std::string, std::vector<OptionInfo>>>& CommandOptions();
const std::vector<OptionInfo>& CommonOptions();
