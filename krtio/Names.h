#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct Request;

// The names a user gave a card's channels, read from a names file: one line per named
// channel, "input CH NAME" or "output CH NAME"; blank lines and lines starting with # are
// left out. A name starts with a letter and holds letters, digits, '_', '-' and '.'.
struct ChannelNames {
    std::map<int, std::string> Inputs;
    std::map<int, std::string> Outputs;
    std::string File; // read from, or looked for; empty when there is no place to look

    // The name of input or output `channel`, empty when it has none.
    std::string Of(bool output, int channel) const;
};

// Where card `card`'s names file is looked for: krtio/cardN.names in the user's
// configuration folder (empty when the system names none).
std::string DefaultNamesFile(std::int32_t card);

// The names of card `card` from `file`, or from its default file when none is given. A
// default file that does not exist gives no names; a file named with --names must exist.
// Throws Failure (runtime) for a file it cannot read or use, saying where.
ChannelNames LoadChannelNames(std::int32_t card, const std::optional<std::string>& file);

// Turns the channels as written (numbers or names) into numbers, with `names`: names of
// outputs for set, pulse and get --outputs, of inputs otherwise. Throws Failure (usage)
// for a name the card's file lacks and for a channel named twice.
void ResolveChannelNames(Request& r, const ChannelNames& names);
