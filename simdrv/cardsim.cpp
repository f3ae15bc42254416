// cardsim: looks at and drives the simulated cards of a running program
// through the same state file the simulated driver library maps.

#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "carddrv/CardDriver.h"
#include "krtio/Text.h"
#include "simdrv/SimConfig.h"
#include "simdrv/SimState.h"

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

const char kUsage[] = "usage: cardsim <command> [arguments]\n"
                      "       cardsim --version | --help\n"
                      "\n"
                      "commands:\n"
                      "  show                          print every card's outputs and inputs\n"
                      "  watch                         print again whenever a register changes (Ctrl-C stops)\n"
                      "  set-input <card> <bit> <level> clear or set one input (level: 1, on, high, true, active\n"
                      "                                or 0, off, low, false, inactive)\n"
                      "  inputs <card> [<hex>]         set a card's whole input register (print it without <hex>)\n"
                      "  outputs <card>                print a card's output register in hex\n"
                      "  loopback <on|off>             copy every output write to the same card's inputs (or 1|0)\n"
                      "  reset                         restore the configured initial registers and loopback\n"
                      "\n"
                      "environment:\n"
                      "  CARDDRV_SIM_CONFIG  card list (default: a 24- and a 12-channel card)\n"
                      "  CARDDRV_SIM_STATE   state file (default: $XDG_RUNTIME_DIR/carddrv-sim/state)\n";

int Usage(const char* problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "cardsim: %s\n\n", problem);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Bit 0 first, grouped by eight, as the channels are numbered on the card.
std::string BitRow(uint32_t v, int channels)
{
    std::string row;
    for (int bit = 0; bit < channels; ++bit) {
        if (bit > 0 && bit % 8 == 0)
            row += ' ';
        row += ((v >> bit) & 1u) != 0 ? '1' : '0';
    }
    return row;
}

std::string BitHeader(int channels)
{
    std::string row;
    for (int bit = 0; bit < channels; bit += 8) {
        std::string label = std::to_string(bit);
        label.resize(9, ' ');
        row += label;
    }
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// How a card misbehaves towards the programs, so that what they show can be told apart
// from what its registers hold: "  (query fails, reads take 50 ms)", or nothing.
std::string Misbehaviour(const simdrv::CardConfig& c)
{
    std::vector<std::string> notes;
    if (c.queryFails)
        notes.push_back("query fails");
    if (c.reportedNameSize)
        notes.push_back("reports name size " + std::to_string(*c.reportedNameSize));
    if (c.unterminatedName)
        notes.push_back("name unterminated");
    if (c.ioFails)
        notes.push_back("register calls fail");
    if (c.readDelayMs > 0)
        notes.push_back("reads take " + std::to_string(c.readDelayMs) + " ms");
    std::string out;
    for (const std::string& note : notes)
        out += (out.empty() ? "  (" : ", ") + note;
    return out.empty() ? out : out + ")";
}

std::string Describe(const simdrv::Config& cfg, const simdrv::RegisterFile& regs, const std::string& path)
{
    std::string out = "state " + path + "  loopback " + (regs.Loopback() ? "on" : "off") + "\n";
    if (cfg.failAll)
        out += "every driver call fails\n";
    if (cfg.countOverride || cfg.failAll)
        out += "GetNumCards reports " + std::to_string(cfg.ReportedCount()) + "\n";
    if (cfg.repeatLastCard && !cfg.cards.empty())
        out += "indices past card " + std::to_string(cfg.cards.size() - 1) + " answer as it does\n";
    if (cfg.cards.empty())
        out += "no cards configured\n";
    for (std::size_t i = 0; i < cfg.cards.size(); ++i) {
        const auto& c = cfg.cards[i];
        const int card = static_cast<int>(i);
        const int channels = simdrv::ChannelCount(c.deviceId);
        char id[16];
        std::snprintf(id, sizeof id, "0x%04X", c.deviceId);
        out += "card " + std::to_string(i) + "  device " + id + "  " + std::to_string(channels) + " channels  \"" +
               TextName(c.name) + "\"" + Misbehaviour(c) + "\n";
        const uint32_t outputs = regs.Read(card, CARDDRV_REG_OUTPUTS, 4);
        const uint32_t inputs = regs.Read(card, CARDDRV_REG_INPUTS, 4);
        out += "  bit      " + BitHeader(channels) + "\n";
        out += "  outputs  " + BitRow(outputs, channels) + "  " + Hex(outputs) + "\n";
        out += "  inputs   " + BitRow(inputs, channels) + "  " + Hex(inputs) + "\n";
    }
    return out;
}

std::optional<int> ParseIndex(std::string_view s)
{
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0)
        return std::nullopt;
    return v;
}

std::optional<uint32_t> ParseHex(std::string_view s)
{
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// A level as krtio reads one: 1/0, on/off, high/low, true/false, active/inactive, any case.
std::optional<bool> Level(std::string_view text)
{
    std::string word;
    for (const char c : text)
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* high : {"1", "on", "high", "true", "active"})
        if (word == high)
            return true;
    for (const char* low : {"0", "off", "low", "false", "inactive"})
        if (word == low)
            return false;
    return std::nullopt;
}

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void OnSignal(int) { stopRequested = 1; }

int Watch(const simdrv::Config& cfg, simdrv::RegisterFile& regs, const std::string& path)
{
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const bool tty = ::isatty(STDOUT_FILENO) != 0;
    std::string last;
    while (stopRequested == 0) {
        // A file removed or replaced meanwhile: watch the one now there (created afresh when
        // none is), as the programs do at their next register call.
        if (regs.Shared() && !regs.StillAt(path)) {
            if (const std::string why = regs.Attach(path, cfg); !why.empty()) {
                std::fprintf(stderr, "cardsim: cannot use the state file: %s\n", why.c_str());
                return kExitError;
            }
            std::fprintf(stderr, "cardsim: %s was removed or replaced; watching the file there now\n", path.c_str());
        }
        std::string now = Describe(cfg, regs, path);
        if (!regs.Shared())
            return kExitError; // the file went away under us; what is left is our own copy
        if (now != last) {
            // On a terminal redraw in place; in a pipe or log keep a history.
            std::fputs(tty ? "\033[H\033[J" : "---\n", stdout);
            std::fputs(now.c_str(), stdout);
            std::fflush(stdout);
            last = std::move(now);
        }
        const timespec pause{0, 50'000'000};
        ::nanosleep(&pause, nullptr); // a signal cuts it short, which is what we want
    }
    return 0;
}

} // namespace

static int Run(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage(nullptr);
    const std::string_view cmd = args[0];
    if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "-V" || cmd == "--version") {
        std::fputs("cardsim " PCIE_KRT_VERSION "\nLicence: MIT\n", stdout);
        return 0;
    }

    // Check the command line completely before touching any file.
    struct Arity {
        std::string_view name;
        std::size_t min, max;
    };
    static constexpr Arity kCommands[] = {{"show", 0, 0},    {"watch", 0, 0},    {"set-input", 3, 3}, {"inputs", 1, 2},
                                          {"outputs", 1, 1}, {"loopback", 1, 1}, {"reset", 0, 0}};
    const Arity* found = nullptr;
    for (const auto& c : kCommands) {
        if (c.name == cmd)
            found = &c;
    }
    if (found == nullptr)
        return Usage(("unknown command '" + std::string(cmd) + "'").c_str());
    if (args.size() - 1 < found->min || args.size() - 1 > found->max) {
        return Usage(("wrong number of arguments for " + std::string(cmd)).c_str());
    }
    std::optional<int> card;
    if (cmd == "set-input" || cmd == "inputs" || cmd == "outputs") {
        card = ParseIndex(args[1]);
        if (!card)
            return Usage(("bad card index '" + std::string(args[1]) + "'").c_str());
    }
    std::optional<int> bit;
    bool level = false;
    if (cmd == "set-input") {
        bit = ParseIndex(args[2]);
        if (!bit || *bit > 31)
            return Usage(("bad bit number '" + std::string(args[2]) + "'").c_str());
        const auto given = Level(args[3]);
        if (!given)
            return Usage(("bad input level '" + std::string(args[3]) +
                          "' (1, on, high, true, active or 0, off, low, false, inactive)")
                             .c_str());
        level = *given;
    }
    std::optional<uint32_t> value;
    if (cmd == "inputs" && args.size() == 3) {
        value = ParseHex(args[2]);
        if (!value)
            return Usage(("bad hex value '" + std::string(args[2]) + "'").c_str());
    }
    if (cmd == "loopback" && !Level(args[1]))
        return Usage("loopback takes on or off");

    const simdrv::LoadedConfig lc = simdrv::LoadConfig();
    if (!lc.error.empty()) {
        std::fprintf(stderr, "cardsim: %s\n", lc.error.c_str());
        return kExitError;
    }
    const simdrv::Config& cfg = lc.config;
    const std::string path = simdrv::ResolveStatePath();
    simdrv::RegisterFile regs(cfg);
    regs.SetOnLost(
        [](const std::string& why) { std::fprintf(stderr, "cardsim: lost the state file: %s\n", why.c_str()); });
    if (const std::string why = regs.Attach(path, cfg); !why.empty()) {
        std::fprintf(stderr, "cardsim: cannot use the state file: %s\n", why.c_str());
        return kExitError;
    }
    if (card && static_cast<std::size_t>(*card) >= cfg.cards.size()) {
        std::fprintf(stderr, "cardsim: there is no card %d (%zu configured)\n", *card, cfg.cards.size());
        return kExitError;
    }
    if (bit) {
        const int channels = simdrv::ChannelCount(cfg.cards[*card].deviceId);
        if (*bit >= channels) {
            std::fprintf(stderr, "cardsim: card %d has %d inputs (bits 0..%d)\n", *card, channels, channels - 1);
            return kExitError;
        }
    }

    if (cmd == "show") {
        std::fputs(Describe(cfg, regs, path).c_str(), stdout);
    } else if (cmd == "watch") {
        return Watch(cfg, regs, path);
    } else if (cmd == "set-input") {
        regs.SetBits(*card, CARDDRV_REG_INPUTS, 1u << *bit, level);
    } else if (cmd == "inputs") {
        if (value)
            regs.Write(*card, CARDDRV_REG_INPUTS, 4, *value);
        else
            std::printf("%s\n", Hex(regs.Read(*card, CARDDRV_REG_INPUTS, 4)).c_str());
    } else if (cmd == "outputs") {
        std::printf("%s\n", Hex(regs.Read(*card, CARDDRV_REG_OUTPUTS, 4)).c_str());
    } else if (cmd == "loopback") {
        regs.SetLoopback(*Level(args[1]));
    } else if (cmd == "reset") {
        regs.Reset(cfg);
    }
    // A change that only reached our private copy reached nobody.
    return regs.Shared() ? 0 : kExitError;
}

// Whatever fails (a failed allocation, say) ends in one line and exit code 1, never in
// std::terminate.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "cardsim: %s\n", e.what());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "cardsim: unexpected failure\n");
    }
    return kExitError;
}
