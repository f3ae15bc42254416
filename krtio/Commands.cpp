#include "krtio/Commands.h"

#include "carddrv/CardLock.h"
#include "krtio/Card.h"
#include "krtio/Failure.h"
#include "krtio/InterruptWait.h"
#include "krtio/Request.h"
#include "krtio/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Seconds of the monotonic clock, to the microsecond.
std::string Timestamp(Clock::time_point t)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(us / 1000000),
                  static_cast<long long>(us % 1000000));
    return text;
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
                   ",\"deviceId\":" + std::to_string(card.DeviceId) + ",\"channels\":" + std::to_string(card.Channels) +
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
    const auto interval = std::chrono::milliseconds(r.IntervalMs);
    const auto start = Clock::now();
    const auto end =
        r.TimeoutSeconds
            ? start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*r.TimeoutSeconds))
            : Clock::time_point::max();
    std::uint32_t last = card.Inputs();
    // Said once the first reading is taken: a change from now on is reported.
    std::fprintf(stderr, "krtio: watching inputs %s of card %d every %d ms\n",
                 ChannelList(channels, card.Channels()).c_str(), static_cast<int>(r.Card), r.IntervalMs);
    long printed = 0;
    auto next = start + interval;
    while (!interrupt.Until(std::min(next, end)) && Clock::now() < end) {
        const std::uint32_t now = card.Inputs();
        const auto at = Clock::now();
        for (int c : channels) {
            if (Level(now ^ last, c) == 0)
                continue;
            if (r.Json)
                Print("{\"time\":" + Timestamp(at) + ",\"card\":" + std::to_string(r.Card) +
                      ",\"channel\":" + std::to_string(c) + ",\"level\":" + std::to_string(Level(now, c)) + "}\n");
            else
                Print(Timestamp(at) + " " + std::to_string(c) + " " + std::to_string(Level(now, c)) + "\n");
            if (r.Count && ++printed == *r.Count) {
                std::fflush(stdout);
                return;
            }
        }
        std::fflush(stdout);
        last = now;
        // Keep to the interval's grid; a late poll skips the ticks it missed.
        next += interval;
        if (next <= at)
            next = at + interval;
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
    const bool interrupted = interrupt.Until(Clock::now() + std::chrono::milliseconds(r.PulseMs));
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
              ",\"level\":" + (r.Low ? "0" : "1") + ",\"ms\":" + std::to_string(r.PulseMs) +
              ",\"restored\":" + (wasHigh ? "1" : "0") + "}\n");
}
