#include "krtio/Failure.h"
#include "krtio/Request.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace {

struct OptionSpec {
    const char* Name;
    bool TakesValue;
};

// The options each command accepts besides --json and --help.
const std::vector<std::pair<std::string, std::vector<OptionSpec>>> kCommands = {
    {"list", {{"--all", false}}},
    {"get", {{"--outputs", false}, {"--hex", false}}},
    {"set", {{"--word", true}}},
    {"watch", {{"--interval", true}, {"--count", true}, {"--timeout", true}}},
    {"pulse", {{"--ms", true}, {"--low", false}}},
};

[[noreturn]] void Usage(const std::string& command, const std::string& what)
{
    const std::string help = command.empty() ? "krtio --help" : "krtio " + command + " --help";
    throw Failure(Failure::kUsage, (command.empty() ? "" : command + ": ") + what + " (see " + help + ")");
}

// A decimal number from `low` to `high`, nothing else.
std::optional<long> Number(const std::string& text, long low, long high)
{
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end || value < low || value > high)
        return std::nullopt;
    return value;
}

long NumberOption(const std::string& command, const std::string& option, const std::string& text, long low, long high)
{
    const auto value = Number(text, low, high);
    if (!value)
        Usage(command, option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                           ", not '" + text + "'");
    return *value;
}

int Channel(const std::string& command, const std::string& text)
{
    const auto value = Number(text, 0, std::numeric_limits<std::int32_t>::max());
    if (!value)
        Usage(command, "'" + text + "' is not a channel number");
    return static_cast<int>(*value);
}

std::uint32_t Word(const std::string& command, const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    unsigned long value = 0;
    const char* end = digits.data() + digits.size();
    const auto [at, ec] = std::from_chars(digits.data(), end, value, hex ? 16 : 10);
    if (digits.empty() || ec != std::errc() || at != end)
        Usage(command, "--word takes a number such as 0x00FF00, not '" + text + "'");
    if (value > 0xFFFFFF)
        Usage(command, "--word " + text + " has bits above channel 23");
    return static_cast<std::uint32_t>(value);
}

double Seconds(const std::string& command, const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Up to a year: long enough for any script, short enough for the clock's arithmetic.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 ||
        value > 366.0 * 24 * 3600)
        Usage(command, "--timeout takes a number of seconds above 0, not '" + text + "'");
    return value;
}

void NoRepeats(const std::string& command, std::vector<int> channels)
{
    std::sort(channels.begin(), channels.end());
    const auto twice = std::adjacent_find(channels.begin(), channels.end());
    if (twice != channels.end())
        Usage(command, "channel " + std::to_string(*twice) + " is named twice");
}

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one pass over the words, a case each
Request ParseCommandLine(const std::vector<std::string>& args)
{
    Request r;
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options; // name, value
    const std::vector<OptionSpec>* accepted = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            r.Help = true;
            continue;
        }
        if (arg == "--json") {
            r.Json = true;
            continue;
        }
        if (arg.starts_with("-") && arg.size() > 1) {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(0, eq);
            const OptionSpec* spec = nullptr;
            if (accepted != nullptr) {
                for (const OptionSpec& s : *accepted)
                    if (name == s.Name)
                        spec = &s;
            }
            if (spec == nullptr)
                Usage(r.Command, "unknown option " + name);
            std::string value;
            if (spec->TakesValue) {
                if (eq != std::string::npos)
                    value = arg.substr(eq + 1);
                else if (i + 1 < args.size())
                    value = args[++i];
                else
                    Usage(r.Command, name + " needs a value");
            } else if (eq != std::string::npos) {
                Usage(r.Command, name + " takes no value");
            }
            if (std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; }))
                Usage(r.Command, name + " is given twice");
            options.emplace_back(name, value);
            continue;
        }
        if (r.Command.empty()) {
            for (const auto& [command, specs] : kCommands) {
                if (arg == command) {
                    r.Command = command;
                    accepted = &specs;
                }
            }
            if (r.Command.empty())
                Usage("", "unknown command '" + arg + "'");
            continue;
        }
        operands.push_back(arg);
    }
    if (r.Help)
        return r;
    if (r.Command.empty())
        Usage("", "no command given");

    const std::string& c = r.Command;
    for (const auto& [name, value] : options) {
        if (name == "--all")
            r.All = true;
        else if (name == "--outputs")
            r.Outputs = true;
        else if (name == "--hex")
            r.Hex = true;
        else if (name == "--low")
            r.Low = true;
        else if (name == "--word")
            r.Word = Word(c, value);
        else if (name == "--interval")
            r.IntervalMs = static_cast<int>(NumberOption(c, name, value, 1, 60000));
        else if (name == "--count")
            r.Count = NumberOption(c, name, value, 1, std::numeric_limits<std::int32_t>::max());
        else if (name == "--timeout")
            r.TimeoutSeconds = Seconds(c, value);
        else if (name == "--ms")
            r.PulseMs = NumberOption(c, name, value, 1, 24L * 3600 * 1000);
    }

    if (c == "list") {
        if (!operands.empty())
            Usage(c, "unexpected argument '" + operands.front() + "'");
        return r;
    }
    if (operands.empty())
        Usage(c, "no card given");
    const auto card = Number(operands.front(), 0, std::numeric_limits<std::int32_t>::max());
    if (!card)
        Usage(c, "'" + operands.front() + "' is not a card index");
    r.Card = static_cast<std::int32_t>(*card);
    operands.erase(operands.begin());

    if (c == "set") {
        for (const std::string& op : operands) {
            const std::size_t eq = op.find('=');
            const std::string level = eq == std::string::npos ? "" : op.substr(eq + 1);
            if (level != "0" && level != "1")
                Usage(c, "'" + op + "' is not CH=0 or CH=1");
            r.Levels.emplace_back(Channel(c, op.substr(0, eq)), level == "1");
            r.Channels.push_back(r.Levels.back().first);
        }
        if (r.Word && !r.Levels.empty())
            Usage(c, "give either --word or CH=0|1, not both");
        if (!r.Word && r.Levels.empty())
            Usage(c, "nothing to set: give CH=0|1 or --word");
    } else {
        for (const std::string& op : operands)
            r.Channels.push_back(Channel(c, op));
    }
    NoRepeats(c, r.Channels);
    if (c == "get" && r.Hex && !r.Channels.empty())
        Usage(c, "--hex prints the whole word: name no channels");
    if (c == "pulse") {
        if (r.Channels.size() != 1)
            Usage(c, "name exactly one channel");
        if (r.PulseMs == 0)
            Usage(c, "--ms is required");
    }
    return r;
}
