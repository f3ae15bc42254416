#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the command line asks for, checked for form but not yet against a card.
struct Request {
    std::string Command; // list, get, set, watch, pulse; empty with --help alone
    bool Help = false;
    bool Json = false;
    std::int32_t Card = 0;
    std::vector<int> Channels;                // get, watch: the channels named; pulse: one
    std::vector<std::pair<int, bool>> Levels; // set: channel and level, as named
    std::optional<std::uint32_t> Word;        // set --word
    bool All = false;                         // list --all
    bool Outputs = false;                     // get --outputs
    bool Hex = false;                         // get --hex
    bool Low = false;                         // pulse --low
    int IntervalMs = 15;                      // watch --interval
    std::optional<long> Count;                // watch --count
    std::optional<double> TimeoutSeconds;     // watch --timeout
    long PulseMs = 0;                         // pulse --ms
};

// Reads the arguments after the program name. Throws Failure (usage) with one line that
// says what is wrong.
Request ParseCommandLine(const std::vector<std::string>& args);
