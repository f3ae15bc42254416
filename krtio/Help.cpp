#include "krtio/Help.h"

#include "krtio/Request.h"
#include "krtio/System.h"

#include <cstdio>
#include <vector>

namespace {

const char* const kProgramHead = R"(Usage: krtio COMMAND [OPTIONS] [ARGUMENTS]
       krtio --version | --help [--json]

Reads and switches the channels of PCIe-KRT-12 and PCIe-KRT-24 cards from scripts,
through the card driver library )";

// After the library's name and where it is found.
const char* const kProgram = R"(, loaded only when a command needs it).

Commands:
  list [-a]                        the family's cards: index, device ID, channels, name
  info [CARD]                      one line per input and output: level and name
  get CARD [CH...] [-o] [-x]       input levels, or the outputs as read back
  set CARD CH=LEVEL [CH=LEVEL...]  switch outputs: one read, one write of the word
  set CARD -w 0xNNNNNN             write all of the card's outputs at once
  watch CARD [CH...]               print each change of the inputs (polled, every 15 ms)
  pulse CARD CH -m DURATION [-l]   drive an output high (or low) for a while, then restore it

Every command takes -j/--json (machine-readable output), -h/--help (its own help) and
-V/--version. Options may come anywhere after the command; short ones may be grouped
(-ox); "--" ends the options, so that what follows is read as arguments.
CARD is the driver's card index, as `krtio list` shows it. CH is a channel number from 0
or a name from the card's names file (see `krtio info --help`). LEVEL is 1, on, high,
true or active, or 0, off, low, false or inactive. A DURATION is a number with us, ms or
s after it (250ms, 1.5s, 100us); a bare number keeps the option's old unit.

Exit status: 0 success; 1 failure (no driver, no such card, a channel the card lacks);
2 usage error. Failures and usage errors are one line on stderr.

krtio needs only four of the driver's exports: GetNumCards, QueryCardInfo, RelInPortL
and RelOutPortL. A running switchbox keeps its own copy of the outputs: a `set` or
`pulse` while it has the same card open is overwritten by its next click.
)";

const char* const kList = R"(Usage: krtio list [-a] [-j]

Lists the PCIe-KRT-12/24 cards the driver reports, as the switchbox lists them: one line
per card with the driver's card index, the device ID, the number of channels and the
name. Cards that do not answer the driver's query are left out.

  -a, --all    also cards of other device IDs, with "unsupported" for the channels
  -j, --json   an array of {"index", "deviceId", "deviceIdHex", "channels", "supported",
               "name"}; deviceId is the number, deviceIdHex the text form ("0x0FD0")

Names are printed in UTF-8; control characters in a name show as \xNN.
)";

const char* const kInfoHead = R"(Usage: krtio info [CARD] [--names FILE] [-j]

Prints the card's line of `krtio list`, then one line per channel: its direction (input
or output), its number, its level and its name when the names file gives one. Without
CARD, every card of the family, each with its own names file.

  --names FILE  the names file to use instead of the card's own (needs CARD)
  -j, --json    an array of {"index", "deviceId", "deviceIdHex", "channels", "name",
                "lines": [{"direction", "channel", "level", "name"}]} (name null if none)

Names file: )";

// After the place of the names file.
const char* const kInfo = R"(.
N is the card index. One line per named channel, "input CH NAME" or "output CH NAME";
blank lines and lines starting with # are left out. A name starts with a letter and has
letters, digits, '_', '-' and '.' (up to 64). Input names are used by get and watch,
output names by set, pulse and get --outputs:

  # card 0
  input 0 door
  output 3 pump

Then `krtio set 0 pump=on` switches output 3. Every command that takes CARD reads the
file (or the one --names gives); a card without one has no names.
)";

const char* const kGet = R"(Usage: krtio get CARD [CH...] [-o] [-x] [--names FILE] [-j]

Prints the levels (0 or 1) of the named input channels, in the order named, on one line;
all of the card's channels when none is named. CH is a number or a name.

  -o, --outputs  the output register as read back instead of the inputs
  -x, --hex      the whole word in hexadecimal instead (name no channels)
  --names FILE   the names file to use instead of the card's own
  -j, --json     {"card", "register", "word", "hex", "levels": [{"channel", "name", "level"}]}
)";

const char* const kSet = R"(Usage: krtio set CARD CH=LEVEL [CH=LEVEL...] [--names FILE] [-j]
       krtio set CARD -w 0xNNNNNN [-j]

Reads the card's output register once, changes the named channels and writes the whole
word once. Channels not named keep the level read back, bits 24-31 are written as 0.
CH is a number or an output's name; LEVEL is 1, on, high, true or active, or 0, off,
low, false or inactive.

  -w, --word WORD  every channel of the card at once (bits beyond its channels must be 0)
  --names FILE     the names file to use instead of the card's own
  -j, --json       {"card", "before", "written"}; nothing is printed without it

When the outputs were switched but the result cannot be written (a full disk, a pipe
whose reader has gone), set says so on stderr and still ends with exit status 0.

A running switchbox keeps its own copy of the outputs: a set while it has the same
card open is overwritten by its next click.
)";

const char* const kWatch = R"(Usage: krtio watch CARD [CH...] [OPTIONS]

Watches the inputs (all of the card's channels when none is named) and prints one line
per change: the timestamp, the edge (rising or falling), the card, the channel, its new
level and its name when it has one:

  5012.345678 rising 0 5 1 door

The card gives no interrupt: watch polls the inputs every 15 ms (--interval), so a change
shorter than the poll interval is not seen. A line on stderr says when watching has begun.
Ctrl-C ends it cleanly (exit status 0).

  -i, --interval DURATION      poll this often, 1ms to 60s (default 15ms; bare number: ms)
  -n, --count N                end after N changes
  -t, --timeout DURATION       end after this long (bare number: seconds), exit status 0
  --idle-timeout DURATION      end when no change came for this long (bare number: seconds)
  -e, --edges rising|falling|both  report only these edges (default both)
  --initial                    first print every channel's level, with the edge "initial"
                               (not counted by --count)
  -p, --debounce DURATION      report a new level only once it has held this long (bare
                               number: ms); the line has the time it was first seen
  --realtime                   timestamps of the wall clock: seconds since 1970-01-01 UTC
  --utc                        wall-clock timestamps as 2027-01-01T12:00:00.000000Z
  --localtime                  the same in local time, with the offset: ...+01:00
  -F, --format FORMAT          print FORMAT instead, with these placeholders:
        %T  the timestamp, as the options above ask     %E  rising, falling or initial
        %S  seconds.microseconds of the clock in use    %e  the new level, 1 or 0
        %s  its seconds, %u its microseconds (6 digits) %c  the card
        %U  the wall clock in UTC, %L in local time     %o  the channel
        %l  the channel's name (empty if none)          %%  a percent sign
  -q, --quiet                  print no events: with --count, a script waits for a change
  --names FILE                 the names file to use instead of the card's own
  -j, --json                   one object per line: {"time", "event", "card", "channel",
                               "name", "level"}; time a number, or text with --utc and
                               --localtime; name null if none

Timestamps are of the monotonic clock by default (seconds since an arbitrary point, never
set back), to the microsecond.
)";

const char* const kPulse = R"(Usage: krtio pulse CARD CH -m DURATION [-l] [--names FILE] [-j]

Drives output CH high for DURATION, then gives it back the level it had; other outputs
switched meanwhile keep their new levels. CH is a number or an output's name. Ctrl-C
restores the output at once and ends with exit status 1.

  -m, --ms DURATION  how long, 1ms to 24h (required; a bare number is milliseconds)
  -l, --low          drive the output low instead
  --names FILE       the names file to use instead of the card's own
  -j, --json         {"card", "channel", "level", "ms", "restored"}
)";

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string OptionsJson(const std::vector<OptionInfo>& options)
{
    std::string out;
    for (const OptionInfo& o : options)
        out += std::string(out.empty() ? "" : ",") + "{\"long\":\"" + o.Long +
               "\",\"short\":" + (o.Short != 0 ? "\"-" + std::string(1, o.Short) + "\"" : std::string("null")) +
               ",\"value\":" + (o.Value != nullptr ? JsonText(o.Value) : std::string("null")) + "}";
    return "[" + out + "]";
}

} // namespace

std::string HelpText(const std::string& command)
{
    if (command == "list")
        return kList;
    if (command == "info")
        return kInfoHead + std::string(NamesFilePlace()) + kInfo;
    if (command == "get")
        return kGet;
    if (command == "set")
        return kSet;
    if (command == "watch")
        return kWatch;
    if (command == "pulse")
        return kPulse;
    return std::string(kProgramHead) + DriverLibraryFile() + " (" + DriverLibrarySearch() + kProgram;
}

std::string HelpJson(const std::string& command)
{
    std::vector<OptionInfo> options = CommonOptions();
    std::string commands;
    for (const auto& [name, own] : CommandOptions()) {
        commands += std::string(commands.empty() ? "" : ",") + "\"" + name + "\"";
        if (name == command)
            options.insert(options.end(), own.begin(), own.end());
    }
    return "{\"command\":" + (command.empty() ? std::string("null") : "\"" + command + "\"") +
           (command.empty() ? ",\"commands\":[" + commands + "]" : std::string()) +
           ",\"options\":" + OptionsJson(options) + ",\"usage\":" + JsonText(HelpText(command)) + "}\n";
}

std::string VersionText(const std::string& program) { return program + " " PCIE_KRT_VERSION "\nLicence: MIT\n"; }
