#include "krtio/Failure.h"
#include "krtio/Request.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace {

using std::chrono::microseconds;

constexpr microseconds kMs{1000};
constexpr microseconds kS{1000000};

const std::vector<OptionInfo> kCommon = {
    {"--help", 'h', nullptr},
    {"--json", 'j', nullptr},
    {"--version", 'V', nullptr},
};

// The options each command accepts besides the common ones. Short letters follow the
// Linux GPIO tools where they have the same option (-n, -e, -F, -p).
const std::vector<std::pair<std::string, std::vector<OptionInfo>>> kCommands = {
    {"list", {{"--all", 'a', nullptr}}},
    {"info", {{"--names", 0, "FILE"}}},
    {"get", {{"--outputs", 'o', nullptr}, {"--hex", 'x', nullptr}, {"--names", 0, "FILE"}}},
    {"set", {{"--word", 'w', "WORD"}, {"--names", 0, "FILE"}}},
    {"watch",
     {{"--interval", 'i', "DURATION"},
      {"--count", 'n', "N"},
      {"--timeout", 't', "DURATION"},
      {"--idle-timeout", 0, "DURATION"},
      {"--edges", 'e', "rising|falling|both"},
      {"--initial", 0, nullptr},
      {"--debounce", 'p', "DURATION"},
      {"--realtime", 0, nullptr},
      {"--utc", 0, nullptr},
      {"--localtime", 0, nullptr},
      {"--format", 'F', "FORMAT"},
      {"--quiet", 'q', nullptr},
      {"--names", 0, "FILE"}}},
    {"pulse", {{"--ms", 'm', "DURATION"}, {"--low", 'l', nullptr}, {"--names", 0, "FILE"}}},
};

[[noreturn]] void Usage(const std::string& command, const std::string& what)
{
    const std::string help = command.empty() ? "krtio --help" : "krtio " + command + " --help";
    throw Failure(Failure::kUsage, (command.empty() ? "" : command + ": ") + what + " (see " + help + ")");
}

// A decimal number from `low` to `high`, nothing else (a minus sign is part of a number).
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

std::string DurationText(microseconds d)
{
    if (d % (3600 * kS) == microseconds(0))
        return std::to_string(d / (3600 * kS)) + " hours";
    if (d % kS == microseconds(0))
        return std::to_string(d / kS) + "s";
    if (d % kMs == microseconds(0))
        return std::to_string(d / kMs) + "ms";
    return std::to_string(d.count()) + "us";
}

microseconds DurationOption(const std::string& command, const std::string& option, const std::string& text,
                            microseconds bareUnit, microseconds low, microseconds high)
{
    const auto value = Duration(text, bareUnit);
    const std::string range = low == microseconds(0)   ? "up to " + DurationText(high)
                              : low == microseconds(1) ? "above 0, up to a year,"
                                                       : "from " + DurationText(low) + " to " + DurationText(high);
    if (!value || *value < low || *value > high)
        Usage(command, option + " takes a duration " + range + " such as 250ms or 1.5s (a bare number is " +
                           (bareUnit == kS ? "seconds" : "milliseconds") + "), not '" + text + "'");
    return *value;
}

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

// A channel as written: a number, negative ones included (the card says which it has),
// or a name of the names file's form.
void CheckChannelWord(const std::string& command, const std::string& text)
{
    if (Number(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
        return;
    const bool name = !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
                      std::all_of(text.begin(), text.end(), IsNameCharacter);
    if (!name)
        Usage(command, "'" + text + "' is not a channel number or name");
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

const OptionInfo* FindOption(const std::vector<OptionInfo>* accepted, const std::string& longName, char shortName)
{
    for (const std::vector<OptionInfo>* list : {&kCommon, accepted}) {
        if (list == nullptr)
            continue;
        for (const OptionInfo& o : *list)
            if ((!longName.empty() && longName == o.Long) || (shortName != 0 && shortName == o.Short))
                return &o;
    }
    return nullptr;
}

bool StartsNegativeNumber(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-' && std::isdigit(static_cast<unsigned char>(arg[1])) != 0;
}

} // namespace

std::optional<bool> LevelWord(const std::string& text)
{
    std::string word;
    for (const char c : text)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* high : {"1", "on", "high", "true", "active"})
        if (word == high)
            return true;
    for (const char* low : {"0", "off", "low", "false", "inactive"})
        if (word == low)
            return false;
    return std::nullopt;
}

std::optional<microseconds> Duration(const std::string& text, microseconds bareUnit)
{
    std::size_t digitsEnd = 0;
    while (digitsEnd < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[digitsEnd])) != 0 || text[digitsEnd] == '.'))
        ++digitsEnd;
    const std::string number = text.substr(0, digitsEnd);
    const std::string unitText = text.substr(digitsEnd);
    microseconds unit = bareUnit;
    if (unitText == "us")
        unit = microseconds(1);
    else if (unitText == "ms")
        unit = kMs;
    else if (unitText == "s")
        unit = kS;
    else if (!unitText.empty())
        return std::nullopt;
    const std::size_t point = number.find('.');
    const std::string whole = number.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
    // Digits on both sides of a point, one point at most, and at most a year in microseconds.
    if (whole.empty() || whole.size() > 12 || (point != std::string::npos && fraction.empty()) ||
        fraction.find('.') != std::string::npos || fraction.size() > 6)
        return std::nullopt;
    long long w = 0;
    long long f = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), w);
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), f);
    long long scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
        scale *= 10;
    const long long u = unit.count();
    if (w > std::numeric_limits<long long>::max() / u / 2)
        return std::nullopt;
    // A fraction finer than a microsecond is no duration krtio can keep.
    if ((f * u) % scale != 0)
        return std::nullopt;
    return microseconds(w * u + f * u / scale);
}

const std::vector<std::pair<std::string, std::vector<OptionInfo>>>& CommandOptions() { return kCommands; }
const std::vector<OptionInfo>& CommonOptions() { return kCommon; }

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one pass over the words, a case each
Request ParseCommandLine(const std::vector<std::string>& args)
{
    Request r;
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options; // long name, value
    const std::vector<OptionInfo>* accepted = nullptr;
    bool optionsEnded = false;

    const auto take = [&](const OptionInfo& o, const std::string& shown, std::optional<std::string> value,
                          std::size_t& i) {
        if (o.Value != nullptr && !value) {
            if (i + 1 >= args.size())
                Usage(r.Command, shown + " needs a value");
            value = args[++i];
        } else if (o.Value == nullptr && value) {
            Usage(r.Command, shown + " takes no value");
        }
        if (std::string(o.Long) == "--help")
            r.Help = true;
        else if (std::string(o.Long) == "--json")
            r.Json = true;
        else if (std::string(o.Long) == "--version")
            r.Version = true;
        else if (std::any_of(options.begin(), options.end(), [&](const auto& p) { return p.first == o.Long; }))
            Usage(r.Command, std::string(o.Long) + " is given twice");
        else
            options.emplace_back(o.Long, value.value_or(""));
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.starts_with("--")) {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(0, eq);
            const OptionInfo* o = FindOption(accepted, name, 0);
            if (o == nullptr)
                Usage(r.Command, "unknown option " + name);
            take(*o, name, eq == std::string::npos ? std::nullopt : std::optional(arg.substr(eq + 1)), i);
            continue;
        }
        // "-1" is a number (a channel or card the card will be asked about), not an option.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-' && !StartsNegativeNumber(arg)) {
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const OptionInfo* o = FindOption(accepted, "", arg[k]);
                if (o == nullptr)
                    Usage(r.Command, "unknown option -" + std::string(1, arg[k]));
                // A short option's value is the rest of the word, or the next argument.
                std::optional<std::string> value;
                if (o->Value != nullptr && k + 1 < arg.size())
                    value = arg.substr(k + 1);
                take(*o, "-" + std::string(1, arg[k]), value, i);
                if (value)
                    break;
            }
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
    if (r.Help || r.Version)
        return r;
    if (r.Command.empty())
        Usage("", "no command given");

    const std::string& c = r.Command;
    bool clockGiven = false;
    for (const auto& [name, value] : options) {
        if (name == "--all")
            r.All = true;
        else if (name == "--outputs")
            r.Outputs = true;
        else if (name == "--hex")
            r.Hex = true;
        else if (name == "--low")
            r.Low = true;
        else if (name == "--initial")
            r.Initial = true;
        else if (name == "--quiet")
            r.Quiet = true;
        else if (name == "--names")
            r.NamesFile = value;
        else if (name == "--format")
            r.Format = value;
        else if (name == "--word")
            r.Word = Word(c, value);
        else if (name == "--interval")
            r.Interval = DurationOption(c, name, value, kMs, kMs, 60 * kS);
        else if (name == "--count")
            r.Count = NumberOption(c, name, value, 1, std::numeric_limits<std::int32_t>::max());
        else if (name == "--timeout")
            // Up to a year: long enough for any script, short enough for the clock's arithmetic.
            r.Timeout = DurationOption(c, name, value, kS, microseconds(1), 366LL * 24 * 3600 * kS);
        else if (name == "--idle-timeout")
            r.IdleTimeout = DurationOption(c, name, value, kS, microseconds(1), 366LL * 24 * 3600 * kS);
        else if (name == "--debounce")
            r.Debounce = DurationOption(c, name, value, kMs, microseconds(0), 60 * kS);
        else if (name == "--ms")
            r.PulseLength = DurationOption(c, name, value, kMs, kMs, 24LL * 3600 * kS);
        else if (name == "--edges") {
            if (value != "rising" && value != "falling" && value != "both")
                Usage(c, "--edges takes rising, falling or both, not '" + value + "'");
            r.Rising = value != "falling";
            r.Falling = value != "rising";
        } else if (name == "--realtime" || name == "--utc" || name == "--localtime") {
            if (clockGiven)
                Usage(c, "give one of --realtime, --utc and --localtime");
            clockGiven = true;
            r.Clock = name == "--realtime" ? WatchClock::Realtime
                      : name == "--utc"    ? WatchClock::Utc
                                           : WatchClock::Localtime;
        }
    }
    if (r.Quiet && (r.Format || r.Json))
        Usage(c, "--quiet prints no events: give it no --format or --json");
    if (r.Format) {
        // Checked now, not at the first change: a bad format is found before watching.
        const std::string& f = *r.Format;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i] != '%')
                continue;
            if (i + 1 >= f.size() || std::string("TSsuULEeocl%").find(f[i + 1]) == std::string::npos)
                Usage(c, "--format: '%" + (i + 1 < f.size() ? std::string(1, f[i + 1]) : std::string()) +
                             "' is no placeholder (see krtio watch --help)");
            ++i;
        }
    }

    if (c == "list") {
        if (!operands.empty())
            Usage(c, "unexpected argument '" + operands.front() + "'");
        return r;
    }
    if (operands.empty()) {
        if (c == "info") {
            if (r.NamesFile)
                Usage(c, "--names is for one card: give the card");
            return r;
        }
        Usage(c, "no card given");
    }
    const auto card =
        Number(operands.front(), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!card)
        Usage(c, "'" + operands.front() + "' is not a card index");
    r.Card = static_cast<std::int32_t>(*card);
    r.CardGiven = true;
    operands.erase(operands.begin());

    if (c == "info") {
        if (!operands.empty())
            Usage(c, "unexpected argument '" + operands.front() + "'");
    } else if (c == "set") {
        for (const std::string& op : operands) {
            const std::size_t eq = op.find('=');
            const auto level = eq == std::string::npos ? std::nullopt : LevelWord(op.substr(eq + 1));
            if (!level)
                Usage(c,
                      "'" + op + "' is not CH=LEVEL (LEVEL 1, 0, on, off, high, low, true, false, active or inactive)");
            CheckChannelWord(c, op.substr(0, eq));
            r.LevelWords.emplace_back(op.substr(0, eq), *level);
        }
        if (r.Word && !r.LevelWords.empty())
            Usage(c, "give either --word or CH=LEVEL, not both");
        if (!r.Word && r.LevelWords.empty())
            Usage(c, "nothing to set: give CH=LEVEL or --word");
    } else {
        for (const std::string& op : operands) {
            CheckChannelWord(c, op);
            r.ChannelWords.push_back(op);
        }
    }
    if (c == "get" && r.Hex && !r.ChannelWords.empty())
        Usage(c, "--hex prints the whole word: name no channels");
    if (c == "pulse") {
        if (r.ChannelWords.size() != 1)
            Usage(c, "name exactly one channel");
        if (r.PulseLength == microseconds(0))
            Usage(c, "--ms is required");
    }
    return r;
}
