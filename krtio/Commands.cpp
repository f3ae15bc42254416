#include "krtio/Commands.h"

#include "carddrv/CardLock.h"
#include "krtio/Card.h"
#include "krtio/Failure.h"
#include "krtio/InterruptWait.h"
#include "krtio/Names.h"
#include "krtio/Request.h"
#include "krtio/System.h"
#include "krtio/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void Print(const std::string& line) { std::fputs(line.c_str(), stdout); }

// Channels named, or all of the card's when none is; each checked against the card.
std::vector<int> NamedChannels(const Request& r, const Card& card)
{
    std::vector<int> channels = r.Channels;
    if (channels.empty()) {
        for (int c = 0; c < card.Channels(); ++c)
            channels.push_back(c);
    }
    for (int c : channels)
        card.CheckChannel(c);
    return channels;
}

int Level(std::uint32_t word, int channel) { return static_cast<int>((word >> channel) & 1u); }

// Names are ASCII of a fixed form (Names.h): they need no escaping.
std::string JsonName(const std::string& name) { return name.empty() ? "null" : "\"" + name + "\""; }

// Milliseconds, with the fraction when there is one: "15", "1.5".
std::string MsText(std::chrono::microseconds d)
{
    std::string text = std::to_string(d.count() / 1000);
    if (const long long us = d.count() % 1000; us != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", us);
        std::string f = fraction;
        f.erase(f.find_last_not_of('0') + 1);
        text += f;
    }
    return text;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The wall clock as ISO 8601 to the microsecond: "2027-01-01T22:13:21.123456Z", or in local
// time with the offset from UTC ("+01:00").
std::string IsoTime(std::chrono::system_clock::time_point t, bool utc)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    long long seconds = us / 1000000;
    long long micro = us % 1000000;
    if (micro < 0) {
        micro += 1000000;
        --seconds;
    }
    std::tm tm{};
    if (!CivilTime(static_cast<std::time_t>(seconds), utc, tm))
        return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, micro);
    if (utc)
        return std::string(text) + "Z";
    // The offset is what the local fields say beyond the same instant in UTC.
    const long long local =
        DaysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)) *
            86400 +
        tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    const long long offset = (local - seconds) / 60;
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02lld:%02lld", offset < 0 ? '-' : '+', std::llabs(offset) / 60,
                  std::llabs(offset) % 60);
    return text + std::string(zone);
}

// Seconds and microseconds: "12.000250".
std::string SecondsText(long long us, bool secondsOnly = false, bool microOnly = false)
{
    long long seconds = us / 1000000;
    long long micro = us % 1000000;
    if (micro < 0) {
        micro += 1000000;
        --seconds;
    }
    char text[48];
    if (secondsOnly)
        std::snprintf(text, sizeof text, "%lld", seconds);
    else if (microOnly)
        std::snprintf(text, sizeof text, "%06lld", micro);
    else
        std::snprintf(text, sizeof text, "%lld.%06lld", seconds, micro);
    return text;
}

// A reading's time on both clocks: the monotonic one that timestamps default to, and the
// wall clock of --realtime, --utc and --localtime.
struct Moment {
    Clock::time_point Steady;
    std::chrono::system_clock::time_point Wall;

    static Moment Now() { return {Clock::now(), std::chrono::system_clock::now()}; }
};

long long Micros(const Request& r, const Moment& m)
{
    if (r.Clock == WatchClock::Monotonic)
        return std::chrono::duration_cast<std::chrono::microseconds>(m.Steady.time_since_epoch()).count();
    return std::chrono::duration_cast<std::chrono::microseconds>(m.Wall.time_since_epoch()).count();
}

// The timestamp as the clock options ask: seconds (monotonic or since 1970), or ISO 8601.
std::string TimeText(const Request& r, const Moment& m)
{
    if (r.Clock == WatchClock::Utc || r.Clock == WatchClock::Localtime)
        return IsoTime(m.Wall, r.Clock == WatchClock::Utc);
    return SecondsText(Micros(r, m));
}

// One event of watch: a change ("rising", "falling") or, with --initial, a level at the start.
void PrintEvent(const Request& r, const Moment& m, const char* event, int channel, int level)
{
    if (r.Quiet)
        return;
    const std::string name = r.Names.Of(false, channel);
    if (r.Json) {
        const bool iso = r.Clock == WatchClock::Utc || r.Clock == WatchClock::Localtime;
        Print("{\"time\":" + (iso ? "\"" + TimeText(r, m) + "\"" : TimeText(r, m)) + ",\"event\":\"" + event +
              "\",\"card\":" + std::to_string(r.Card) + ",\"channel\":" + std::to_string(channel) +
              ",\"name\":" + JsonName(name) + ",\"level\":" + std::to_string(level) + "}\n");
        return;
    }
    if (!r.Format) {
        Print(TimeText(r, m) + " " + event + " " + std::to_string(r.Card) + " " + std::to_string(channel) + " " +
              std::to_string(level) + (name.empty() ? "" : " " + name) + "\n");
        return;
    }
    // The placeholders were checked with the command line.
    std::string line;
    const std::string& f = *r.Format;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%' || i + 1 >= f.size()) {
            line += f[i];
            continue;
        }
        switch (f[++i]) {
        case 'T': line += TimeText(r, m); break;
        case 'S': line += SecondsText(Micros(r, m)); break;
        case 's': line += SecondsText(Micros(r, m), true); break;
        case 'u': line += SecondsText(Micros(r, m), false, true); break;
        case 'U': line += IsoTime(m.Wall, true); break;
        case 'L': line += IsoTime(m.Wall, false); break;
        case 'E': line += event; break;
        case 'e': line += std::to_string(level); break;
        case 'c': line += std::to_string(r.Card); break;
        case 'o': line += std::to_string(channel); break;
        case 'l': line += name; break;
        default: line += f[i]; break;
        }
    }
    Print(line + "\n");
}

std::string ChannelList(const std::vector<int>& channels, int cardChannels)
{
    if (static_cast<int>(channels.size()) == cardChannels)
        return "0-" + std::to_string(cardChannels - 1);
    std::string s;
    for (int c : channels)
        s += (s.empty() ? "" : " ") + std::to_string(c);
    return s;
}

} // namespace

void ListCommand(const Request& r)
{
    std::string out;
    for (const carddrv::CardInfo& card : AnsweringCards()) {
        const bool supported = card.Channels != 0;
        if (!supported && !r.All)
            continue;
        const std::string id = Hex(card.DeviceId, 4);
        if (r.Json) {
            out += std::string(out.empty() ? "[" : ",") + "{\"index\":" + std::to_string(card.Index) +
                   ",\"deviceId\":" + std::to_string(card.DeviceId) + ",\"deviceIdHex\":\"" + id +
                   "\",\"channels\":" + std::to_string(card.Channels) +
                   ",\"supported\":" + (supported ? "true" : "false") + ",\"name\":" + JsonString(card.Name) + "}";
        } else {
            out += std::to_string(card.Index) + " " + id + " " +
                   (supported ? std::to_string(card.Channels) : std::string("unsupported")) + " " +
                   TextName(card.Name) + "\n";
        }
    }
    if (r.Json)
        out = (out.empty() ? "[" : out) + "]\n";
    Print(out);
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): the text and the JSON forms side by side
void InfoCommand(const Request& r)
{
    std::vector<carddrv::CardInfo> cards;
    if (r.CardGiven) {
        cards.push_back(Card::Open(r.Card).Info());
    } else {
        for (carddrv::CardInfo& card : AnsweringCards())
            if (card.Channels != 0)
                cards.push_back(std::move(card));
    }
    std::string out;
    for (const carddrv::CardInfo& info : cards) {
        const Card card = Card::Open(info.Index);
        const ChannelNames names = r.CardGiven ? r.Names : LoadChannelNames(info.Index, std::nullopt);
        const std::uint32_t inputs = card.Inputs();
        const std::uint32_t outputs = card.Outputs();
        const std::string id = Hex(info.DeviceId, 4);
        std::string lines;
        for (const bool output : {false, true}) {
            const char* direction = output ? "output" : "input";
            for (int c = 0; c < card.Channels(); ++c) {
                const int level = Level(output ? outputs : inputs, c);
                const std::string name = names.Of(output, c);
                if (r.Json)
                    lines += std::string(lines.empty() ? "" : ",") + "{\"direction\":\"" + direction +
                             "\",\"channel\":" + std::to_string(c) + ",\"level\":" + std::to_string(level) +
                             ",\"name\":" + JsonName(name) + "}";
                else
                    lines += std::string("  ") + direction + (output ? " " : "  ") + (c < 10 ? " " : "") +
                             std::to_string(c) + " " + std::to_string(level) + (name.empty() ? "" : " " + name) + "\n";
            }
        }
        // NOLINTBEGIN(performance-inefficient-string-concatenation): one short line a card
        if (r.Json)
            out += std::string(out.empty() ? "[" : ",") + "{\"index\":" + std::to_string(info.Index) +
                   ",\"deviceId\":" + std::to_string(info.DeviceId) + ",\"deviceIdHex\":\"" + id +
                   "\",\"channels\":" + std::to_string(info.Channels) + ",\"name\":" + JsonString(info.Name) +
                   ",\"lines\":[" + lines + "]}";
        else
            out += std::to_string(info.Index) + " " + id + " " + std::to_string(info.Channels) + " " +
                   TextName(info.Name) + "\n" + lines;
        // NOLINTEND(performance-inefficient-string-concatenation)
    }
    if (r.Json)
        out = (out.empty() ? "[" : out) + "]\n";
    Print(out);
}

void GetCommand(const Request& r)
{
    const Card card = Card::Open(r.Card);
    const std::vector<int> channels = NamedChannels(r, card);
    const std::uint32_t word = (r.Outputs ? card.Outputs() : card.Inputs()) & card.ChannelMask();
    const int digits = card.Channels() / 4;
    if (r.Json) {
        std::string levels;
        for (int c : channels)
            levels += std::string(levels.empty() ? "" : ",") + "{\"channel\":" + std::to_string(c) +
                      ",\"name\":" + JsonName(r.Names.Of(r.Outputs, c)) +
                      ",\"level\":" + std::to_string(Level(word, c)) + "}";
        Print("{\"card\":" + std::to_string(card.Info().Index) + ",\"register\":\"" +
              (r.Outputs ? "outputs" : "inputs") + "\",\"word\":" + std::to_string(word) + ",\"hex\":\"" +
              Hex(word, digits) + "\",\"levels\":[" + levels + "]}\n");
    } else if (r.Hex) {
        Print(Hex(word, digits) + "\n");
    } else {
        std::string line;
        for (int c : channels)
            line += std::string(line.empty() ? "" : " ") + std::to_string(Level(word, c));
        Print(line + "\n");
    }
}

void SetCommand(const Request& r)
{
    const Card card = Card::Open(r.Card);
    std::uint32_t named = 0;
    std::uint32_t levels = 0;
    if (r.Word) {
        if ((*r.Word & ~card.ChannelMask()) != 0)
            throw Failure(Failure::kRuntime, "--word " + Hex(*r.Word, 6) + " sets channels beyond card " +
                                                 std::to_string(r.Card) + "'s " + std::to_string(card.Channels()));
        named = card.ChannelMask();
        levels = *r.Word;
    }
    for (const auto& [channel, level] : r.Levels) {
        card.CheckChannel(channel);
        named |= 1u << channel;
        if (level)
            levels |= 1u << channel;
    }
    // One read, one write of the whole word: channels not named keep what was read back,
    // bits 24-31 are written as 0. No other program's update lands in between.
    std::uint32_t before = 0;
    std::uint32_t word = 0;
    {
        const OutputUpdate update(card);
        before = card.Outputs();
        word = ((before & ~named) | levels) & carddrv::kChannelMask;
        card.WriteOutputs(word);
        // A pulse running on a channel set here ends at the level set.
        for (int c = 0; c < card.Channels(); ++c) {
            if ((named >> c) & 1u)
                card.Lock().SetPulseBase(c, ((levels >> c) & 1u) != 0);
        }
    }
    if (r.Json)
        Print("{\"card\":" + std::to_string(r.Card) + ",\"before\":" + std::to_string(before) +
              ",\"written\":" + std::to_string(word) + "}\n");
}

void WatchCommand(const Request& r)
{
    const Card card = Card::Open(r.Card);
    std::vector<int> channels = NamedChannels(r, card);
    std::sort(channels.begin(), channels.end());
    InterruptWait interrupt;
    // `krtio watch 0 | head -1` ends as soon as head has gone, not at the next change.
    interrupt.WatchOutput();
    const auto interval = std::chrono::duration_cast<Clock::duration>(r.Interval);
    const auto start = Clock::now();
    const auto end =
        r.Timeout ? start + std::chrono::duration_cast<Clock::duration>(*r.Timeout) : Clock::time_point::max();
    std::uint32_t last = card.Inputs();
    const auto first = Moment::Now();
    if (r.Initial) {
        for (int c : channels)
            PrintEvent(r, first, "initial", c, Level(last, c));
    }
    std::fflush(stdout);
    // Said once the first reading is taken: a change from now on is reported.
    std::fprintf(stderr, "krtio: watching inputs %s of card %d every %s ms\n",
                 ChannelList(channels, card.Channels()).c_str(), static_cast<int>(r.Card), MsText(r.Interval).c_str());
    // With --debounce a new level is reported once it has held that long, with the time it
    // was first seen; until then the channel keeps its last reported level.
    struct Pending {
        bool Active = false;
        Moment Since;
    };
    std::vector<Pending> pending(32);
    const auto debounce = std::chrono::duration_cast<Clock::duration>(r.Debounce);
    auto idleEnd =
        r.IdleTimeout ? start + std::chrono::duration_cast<Clock::duration>(*r.IdleTimeout) : Clock::time_point::max();
    long printed = 0;
    auto next = start + interval;
    while (!interrupt.Until(std::min({next, end, idleEnd})) && Clock::now() < end && Clock::now() < idleEnd) {
        const std::uint32_t now = card.Inputs();
        const Moment at = Moment::Now();
        std::uint32_t reported = last;
        for (int c : channels) {
            Pending& p = pending[static_cast<std::size_t>(c)];
            if (Level(now ^ last, c) == 0) {
                p.Active = false;
                continue;
            }
            if (!p.Active) {
                p.Active = true;
                p.Since = at;
            }
            if (at.Steady - p.Since.Steady < debounce)
                continue;
            p.Active = false;
            reported ^= 1u << c;
            const int level = Level(now, c);
            if ((level == 1 && !r.Rising) || (level == 0 && !r.Falling))
                continue;
            PrintEvent(r, p.Since, level == 1 ? "rising" : "falling", c, level);
            if (r.IdleTimeout)
                idleEnd = at.Steady + std::chrono::duration_cast<Clock::duration>(*r.IdleTimeout);
            if (r.Count && ++printed == *r.Count) {
                std::fflush(stdout);
                return;
            }
        }
        std::fflush(stdout);
        last = reported;
        // Keep to the interval's grid; a late poll skips the ticks it missed.
        next += interval;
        if (next <= at.Steady)
            next = at.Steady + interval;
    }
    std::fflush(stdout);
}

void PulseCommand(const Request& r)
{
    const Card card = Card::Open(r.Card);
    const int channel = r.Channels.front();
    card.CheckChannel(channel);
    const std::uint32_t bit = 1u << channel;
    // Taken before the output changes, so Ctrl-C, a closed terminal or any other signal that
    // would end the program during the pulse still restores it.
    InterruptWait interrupt(InterruptWait::Ends::OnEveryEnding);
    // The level to go back to is the one before the first of the pulses running on this
    // output: one that begins while another has it high must not "restore" that high.
    bool wasHigh = false;
    {
        const OutputUpdate update(card);
        const std::uint32_t before = card.Outputs();
        wasHigh = card.Lock().BeginPulse(channel, (before & bit) != 0);
        card.WriteOutputs(((before & ~bit) | (r.Low ? 0 : bit)) & carddrv::kChannelMask);
    }
    const bool interrupted = interrupt.Until(Clock::now() + std::chrono::duration_cast<Clock::duration>(r.PulseLength));
    const auto restore = [&] {
        const std::uint32_t during = card.Outputs();
        card.WriteOutputs(((during & ~bit) | (wasHigh ? bit : 0)) & carddrv::kChannelMask);
    };
    try {
        // Read again: another program may have switched other outputs meanwhile. The last
        // pulse running on the output gives it back its level; an earlier one leaves it to
        // the others.
        const OutputUpdate update(card);
        if (const std::optional<bool> base = card.Lock().EndPulse(channel)) {
            wasHigh = *base;
            restore();
        }
    } catch (const Failure&) {
        // An output left switched is worse than a race with the program that keeps the lock.
        restore();
        throw;
    }
    if (interrupted)
        throw Failure(Failure::kRuntime, "pulse interrupted; output " + std::to_string(channel) + " of card " +
                                             std::to_string(r.Card) + " restored to " + (wasHigh ? "1" : "0"));
    if (r.Json)
        Print("{\"card\":" + std::to_string(r.Card) + ",\"channel\":" + std::to_string(channel) +
              ",\"level\":" + (r.Low ? "0" : "1") + ",\"ms\":" + MsText(r.PulseLength) +
              ",\"restored\":" + (wasHigh ? "1" : "0") + "}\n");
}
