// krtio, the command-line tool, run as a real program against the simulated driver: each
// command's main paths, bad command lines, a missing or partial driver, hostile driver
// answers, and the commands that take time (watch, pulse) ended by count, timeout or signal.
#include "carddrv/CardLock.h"
#include "simdrv/SimState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedCards.h"

#include "carddrv/CardDriver.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// The status of a pipeline is that of its last command, so 0 here means grep found the library in
// the loader's cache. The test that needs the driver to be absent asks this first.
bool SystemHasADriver() { return std::system("ldconfig -p | grep -q libCARDDRV.so") == 0; }

// Only a label for SCOPED_TRACE: arguments are joined with plain spaces and no quoting, so the
// text is for reading and is not what gets run.
std::string Joined(const Args& args)
{
    std::string s = "krtio";
    for (const std::string& a : args)
        s += " " + a;
    return s;
}

// Counts newline characters, so a last line without its newline does not count. The tests that
// wait on a running krtio rely on this: a count of 2 means two whole lines have arrived.
long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Each test gets a fixture of its own with fresh simulated cards. The test process and the krtio
// processes it starts work on the same simulated registers, so a test can set inputs for krtio to
// read and check the outputs krtio wrote, even while krtio is still running.
class Krtio : public ::testing::Test {
protected:
    static ChildProcess::Options OnLibraryPath(const std::string& libDir)
    {
        ChildProcess::Options options;
        // No names file of the user's may give a channel a name here.
        options.Env = {"LD_LIBRARY_PATH=" + libDir,
                       "XDG_CONFIG_HOME=" + (fs::temp_directory_path() / "krtio-test-no-config").string()};
        return options;
    }

    // Puts the program's path in front as argv[0]. Each argument stays an element of its own and
    // no shell takes part, so texts such as 'a!' reach krtio unchanged.
    static Args Command(const Args& args)
    {
        Args argv = {KRTIO_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // krtio run to its end with the simulated driver (or `libDir`) on the search path.
    static ProgramResult Run(const Args& args, const std::string& libDir = SIMDRV_LIBRARY_DIR)
    {
        // Returns only after krtio has ended. A test that has to act while krtio runs starts a
        // ChildProcess from Command and OnLibraryPath instead.
        return RunProgram(Command(args), OnLibraryPath(libDir));
    }

    // Reads the whole 32-bit word straight from the simulated register and not through krtio, so a
    // check of what krtio wrote does not depend on krtio's own reading.
    std::uint32_t Outputs(int card) { return Cards.Registers().Read(card, CARDDRV_REG_OUTPUTS, 4); }
    // Writes all 32 bits, also those that are no channel of the card. The tests use this to see
    // what krtio does with such bits.
    void SetOutputs(int card, std::uint32_t v) { Cards.Registers().Write(card, CARDDRV_REG_OUTPUTS, 4, v); }
    void SetInputs(int card, std::uint32_t v) { Cards.Registers().Write(card, CARDDRV_REG_INPUTS, 4, v); }

    SimulatedCards Cards; // the default cards: 0 with 24 channels, 1 with 12
};

// ---- list ----------------------------------------------------------------------------

struct ListCase {
    const char* Name;
    std::string Config; // empty: the simulator's default cards
    Args Command;
    std::string Out;
};

TEST_F(Krtio, listShowsTheCardsAsTheSwitchboxListsThem)
{
    // With name-size=300 below, this name claims to be longer than it is; all 255 letters must be
    // printed and nothing after them.
    const std::string n255(255, 'N');
    // Four cards, by index: 0 has an unsupported device ID, 1 has an empty name, 2 fails its
    // query, 3 has the long name. A plain list shows 1 and 3, and --all adds 0. Card 2 appears in
    // neither, yet card 3 keeps its index.
    const std::string hostile = "card 0x1234 \"Other\"\n"
                                "card 0x0FC0 \"Hidden\" name-size=0\n"
                                "card 0x0FD0 \"Mute\" query-fails\n"
                                "card 0x0FC0 \"" +
                                n255 + "\" name-size=300\n";
    // The order matters for the first case: it has no configuration of its own and needs the
    // simulator's defaults, which any later case replaces.
    const ListCase cases[] = {
        {"defaultCards", "", {"list"}, "0 0x0FD0 24 PCIe-KRT-24 (simulated)\n1 0x0FC0 12 PCIe-KRT-12 (simulated)\n"},
        {"hostileRows", hostile, {"list"}, "1 0x0FC0 12 \n3 0x0FC0 12 " + n255 + "\n"},
        {"hostileRowsAll",
         hostile,
         {"list", "--all"},
         "0 0x1234 unsupported Other\n1 0x0FC0 12 \n3 0x0FC0 12 " + n255 + "\n"},
        {"negativeCount", "count -1\ncard 0x0FD0 \"A\"\n", {"list", "--all"}, ""},
        {"countBeyondTheCards", "count 3\ncard 0x0FD0 \"A\"\n", {"list"}, "0 0x0FD0 24 A\n"},
        {"countBeyondAnyMachineStopsAt256",
         "count 2147483647\nrepeat-last-card\ncard 0x0FD0 \"R\"\n",
         {"list"},
         [] {
             // The simulated driver repeats its last card for every index, so what ends the list
             // at 256 rows, 0 to 255, is krtio's own limit and not a card that fails to answer.
             std::string lines;
             for (int i = 0; i < 256; ++i)
                 lines += std::to_string(i) + " 0x0FD0 24 R\n";
             return lines;
         }()},
        // A size beyond the name does not take the zeros after it: a name ends at its
        // first zero byte. A Windows-1252 letter comes out in UTF-8.
        {"sizeBeyondTheName", "card 0x0FD0 \"Ab\xE9\" name-size=6\n", {"list"}, "0 0x0FD0 24 Ab\xC3\xA9\n"},
        {"json",
         "card 0x0FD0 \"Say \\\"hi\\\" \xE9\"\ncard 0x1234 \"X\" name-size=3\n",
         {"list", "--all", "--json"},
         "[{\"index\":0,\"deviceId\":4048,\"deviceIdHex\":\"0x0FD0\",\"channels\":24,\"supported\":true,\"name\":\"Say "
         "\\\"hi\\\" \xC3\xA9\"},"
         "{\"index\":1,\"deviceId\":4660,\"deviceIdHex\":\"0x1234\",\"channels\":0,\"supported\":false,\"name\":\"X\"}]"
         "\n"},
        {"jsonNoCards", "count 0\n", {"list", "--json"}, "[]\n"},
    };
    // Odd cards are not errors to list: each case, even a count of -1, must end with exit code 0
    // and leave stderr empty.
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Config.empty())
            Cards.Configure(c.Config);
        const ProgramResult r = Run(c.Command);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, "");
    }
}

// ---- get and set ---------------------------------------------------------------------

struct OutputCase {
    Args Command;
    std::string Out;
};

// Covers the selection of channels, the two registers and the three output forms. Levels are
// printed in the order the channels were named, and in ascending order when none is named.
TEST_F(Krtio, getReadsTheInputsOrTheOutputsAsReadBack)
{
    // Bits 0 and 5 are set, so "get 0 5 1 0" prints 1 0 1: channel 5 high, channel 1 low, channel
    // 0 high. With --hex the top byte is masked away and 0x000021 remains.
    SetInputs(0, 0xFF000021); // bits 24-31 are no channel of any card
    SetOutputs(0, 0x00800003);
    // Masked to 12 channels this is 0x801, decimal 2049, with channels 0 and 11 high. The hex form
    // has three digits for 12 channels and six for 24.
    SetInputs(1, 0x00FFF801); // bits 12-23 are no channel of a 12-channel card
    const OutputCase cases[] = {
        {{"get", "0", "5", "1", "0"}, "1 0 1\n"},
        {{"get", "0", "--hex"}, "0x000021\n"},
        {{"get", "1"}, "1 0 0 0 0 0 0 0 0 0 0 1\n"},
        {{"get", "1", "--hex"}, "0x801\n"},
        {{"get", "0", "--outputs", "23", "0", "2"}, "1 1 0\n"},
        {{"get", "0", "--outputs", "--hex"}, "0x800003\n"},
        {{"get", "1", "11", "5", "--json"},
         "{\"card\":1,\"register\":\"inputs\",\"word\":2049,\"hex\":\"0x801\",\"levels\":"
         "[{\"channel\":11,\"name\":null,\"level\":1},{\"channel\":5,\"name\":null,\"level\":0}]}\n"},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(Joined(c.Command));
        const ProgramResult r = Run(c.Command);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Out, c.Out);
    }
}

// Before is put into the output register, Command is run, and After is the whole word that must
// then be in the register, including bits that are no channel.
struct SetCase {
    int Card;
    std::uint32_t Before;
    Args Command;
    std::uint32_t After;
    std::string Out;
};

// A set is a read-modify-write: krtio reads the output word, changes the named bits and writes the
// word back.
TEST_F(Krtio, setWritesTheNamedChannelsAndKeepsTheRestAsReadBack)
{
    // For example, 0xAB00F0F0 with 0=1 and 4=0 loses its top byte, gains bit 0 and drops bit 4,
    // which gives 0x0000F0E1. With --word 0x5A5 the low 12 bits are replaced and 0xF000 stays,
    // which gives 0x0000F5A5. In the JSON case "before" is the word as read, top byte included:
    // 4278190081 is 0xFF000001.
    const SetCase cases[] = {
        {0, 0x00000000, {"set", "0", "3=1"}, 0x00000008, ""},
        // Channels 12-23 of a 12-channel card keep what was read; bits 24-31 become 0.
        {1, 0xAB00F0F0, {"set", "1", "0=1", "4=0"}, 0x0000F0E1, ""},
        {1, 0xAB00F0F0, {"set", "1", "--word", "0x5A5"}, 0x0000F5A5, ""},
        {0, 0xFF000001, {"set", "0", "--word=0xFFFFFF"}, 0x00FFFFFF, ""},
        {0,
         0xFF000001,
         {"set", "0", "23=1", "0=0", "--json"},
         0x00800000,
         "{\"card\":0,\"before\":4278190081,\"written\":8388608}\n"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(Joined(c.Command));
        // Set anew for each case, since the case before it has changed the register and three of
        // the cases share a card with another one.
        SetOutputs(c.Card, c.Before);
        const ProgramResult r = Run(c.Command);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(Outputs(c.Card), c.After);
    }
}

// ---- failures ------------------------------------------------------------------------

struct UsageCase {
    Args Command;
    // Part of the message, looked for anywhere in the one line on stderr, so a case may leave out
    // the card index, the hint at --help or the list of accepted forms.
    std::string Says;
};

// Usage errors end with exit code 2, while failures of a card or the driver end with 1, so a
// script can tell them apart.
TEST_F(Krtio, badCommandLinesAreUsageErrorsThatTouchNoCard)
{
    // The limits are tried at their edges: 0x1000000 is bit 24, the first above channel 23, and an
    // interval, count or pulse length of 0 is just below the smallest one allowed. Also covered
    // are an option given twice, a channel named twice, and options that belong to another
    // command.
    const UsageCase cases[] = {
        {{}, "no command given (see krtio --help)"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"list", "3"}, "list: unexpected argument '3' (see krtio list --help)"},
        {{"list", "--bogus"}, "unknown option --bogus"},
        {{"list", "--all=1"}, "--all takes no value"},
        {{"get"}, "no card given"},
        {{"get", "x"}, "'x' is not a card index"},
        {{"get", "99999999999"}, "'99999999999' is not a card index"},
        {{"get", "0", "a!"}, "'a!' is not a channel number or name"},
        {{"get", "0", "a"}, "'a' is not a channel number nor the name of an input of card 0"},
        {{"get", "0", "3", "3"}, "channel 3 is named twice"},
        {{"get", "0", "3", "--hex"}, "--hex prints the whole word: name no channels"},
        {{"get", "0", "--ms", "5"}, "unknown option --ms"},
        {{"set", "0"}, "nothing to set: give CH=LEVEL or --word"},
        {{"set", "0", "3=2"},
         "'3=2' is not CH=LEVEL (LEVEL 1, 0, on, off, high, low, true, false, active or inactive)"},
        {{"set", "0", "3"}, "'3' is not CH=LEVEL"},
        {{"set", "0", "3=1", "3=0"}, "channel 3 is named twice"},
        {{"set", "0", "3=1", "--word", "1"}, "give either --word or CH=LEVEL, not both"},
        {{"set", "0", "--word", "0x1000000"}, "--word 0x1000000 has bits above channel 23"},
        {{"set", "0", "--word", "0xZZ"}, "--word takes a number such as 0x00FF00, not '0xZZ'"},
        {{"set", "0", "--word"}, "--word needs a value"},
        {{"watch", "0", "--interval", "0"},
         "--interval takes a duration from 1ms to 60s such as 250ms or 1.5s (a bare number is milliseconds), not '0'"},
        {{"watch", "0", "--count", "0"}, "--count takes a whole number from 1"},
        {{"watch", "0", "--timeout", "-1"},
         "--timeout takes a duration above 0, up to a year, such as 250ms or 1.5s (a bare number is seconds), not "
         "'-1'"},
        {{"watch", "0", "--timeout", "nan"}, "--timeout takes a duration above 0"},
        {{"watch", "0", "--count", "1", "--count", "2"}, "--count is given twice"},
        {{"pulse", "0", "3"}, "pulse: --ms is required"},
        {{"pulse", "0", "--ms", "5"}, "pulse: name exactly one channel"},
        {{"pulse", "0", "3", "4", "--ms", "5"}, "pulse: name exactly one channel"},
        {{"pulse", "0", "3", "--ms=0"},
         "--ms takes a duration from 1ms to 24 hours such as 250ms or 1.5s (a bare number is milliseconds), not '0'"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(Joined(c.Command));
        const ProgramResult r = Run(c.Command);
        // Besides the code, a bad command line must leave stdout empty, so nothing mistakes an
        // error for data, and must say what is wrong in exactly one line that begins with the
        // program's name.
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_TRUE(r.Err.starts_with("krtio: ")) << r.Err;
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
        EXPECT_EQ(Lines(r.Err), 1) << r.Err;
    }
    // The driver was never asked: its state file would exist.
    EXPECT_FALSE(fs::exists(Cards.StatePath()));
}

// Err is the message without "krtio: " and the newline, which the loop adds. It is compared whole,
// unlike the partial texts of the usage cases.
struct RuntimeCase {
    std::string Config;
    Args Command;
    std::string Err;
};

TEST_F(Krtio, cardsAndChannelsTheDriverDoesNotHaveAreFailures)
{
    // The count says 5 but only four cards are described, so index 4 passes the count check and
    // then does not answer. Indexes 0 and 1 have 24 and 12 channels, 2 is an unsupported device,
    // and 3 fails its query.
    const std::string cards = "count 5\n"
                              "card 0x0FD0 \"A\"\n"
                              "card 0x0FC0 \"B\"\n"
                              "card 0x1234 \"Other\"\n"
                              "card 0x0FD0 \"Mute\" query-fails\n";
    // These command lines are well formed and can be refused only once the driver has been asked.
    // Channel 12 is the first one beyond a 12-channel card, and 0x1000 is the same bit given as a
    // word. In "0=1 12=1" the valid part must not be carried out either.
    const RuntimeCase cases[] = {
        {cards, {"get", "7"}, "no card 7: the driver reports 5 cards"},
        {cards, {"get", "4"}, "card 4 does not answer the driver's query"},
        {cards, {"set", "3", "0=1"}, "card 3 does not answer the driver's query"},
        {cards, {"set", "2", "0=1"}, "card 2 is not a PCIe-KRT-12/24 card (device ID 0x1234)"},
        {cards, {"get", "0", "24"}, "channel 24 is not a channel of card 0 (channels 0-23)"},
        {cards, {"get", "1", "3", "12"}, "channel 12 is not a channel of card 1 (channels 0-11)"},
        {cards, {"set", "1", "0=1", "12=1"}, "channel 12 is not a channel of card 1 (channels 0-11)"},
        {cards, {"set", "1", "--word", "0x1000"}, "--word 0x001000 sets channels beyond card 1's 12"},
        {cards, {"watch", "1", "15", "--count", "1"}, "channel 15 is not a channel of card 1 (channels 0-11)"},
        {cards, {"pulse", "1", "12", "--ms", "5"}, "channel 12 is not a channel of card 1 (channels 0-11)"},
        {"count -1\ncard 0x0FD0 \"A\"\n", {"get", "0"}, "no card 0: the driver reports no cards"},
        {"count 1\ncard 0x0FD0 \"A\"\n", {"set", "1", "0=1"}, "no card 1: the driver reports 1 card"},
        {"count 2147483647\nrepeat-last-card\ncard 0x0FD0 \"A\"\n",
         {"get", "256"},
         "no card 256: only cards 0-255 are used, whatever the driver reports"},
    };
    for (const RuntimeCase& c : cases) {
        SCOPED_TRACE(Joined(c.Command));
        // Every case sets its configuration itself, because the last three replace the cards the
        // others use.
        Cards.Configure(c.Config);
        const ProgramResult r = Run(c.Command);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "krtio: " + c.Err + "\n");
    }
    // The last case left another configuration in place. The five-card one is put back so that
    // indexes 0 to 2 are again the cards the refused sets named.
    Cards.Configure(cards);
    for (int card = 0; card < 3; ++card)
        EXPECT_EQ(Outputs(card), 0u) << "card " << card << " was written";
}

// Every command must report the missing library in the same words and end with 1, with nothing on
// stdout even where --json was asked for.
TEST_F(Krtio, withoutTheDriverEveryCommandFailsWithOneLine)
{
    // An empty directory on LD_LIBRARY_PATH does not keep the loader from going on to the system's
    // libraries. With a driver installed there krtio would find it, and the test could not make it
    // absent.
    if (SystemHasADriver())
        GTEST_SKIP() << "a system libCARDDRV.so exists";
    const fs::path empty = Cards.Dir() / "empty";
    fs::create_directory(empty);
    const Args commands[] = {
        {"list"},
        {"list", "--all", "--json"},
        {"get", "0"},
        {"get", "0", "--outputs", "--hex"},
        {"set", "0", "1=1"},
        {"watch", "0", "--count", "1"},
        {"pulse", "0", "1", "--ms", "1"},
    };
    for (const Args& args : commands) {
        SCOPED_TRACE(Joined(args));
        const ProgramResult r = Run(args, empty.string());
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "krtio: driver library libCARDDRV.so not found\n");
    }
    // Help needs no driver.
    const ProgramResult help = Run({"watch", "--help"}, empty.string());
    // Run with the same empty directory, so asking for help must not depend on loading the
    // library.
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: krtio watch CARD")) << help.Out;
}

struct PartialDriverCase {
    const char* Lacking;
    int ExitCode;
    std::string Err;
};

TEST_F(Krtio, theFourExportsItCallsAreAllItNeeds)
{
    const PartialDriverCase cases[] = {
        {"WDGPet", 0, ""},
        {"GetNumCards", 1, "krtio: driver library libCARDDRV.so lacks GetNumCards\n"},
        {"RelOutPortL", 1, "krtio: driver library libCARDDRV.so lacks RelOutPortL\n"},
    };
    for (const PartialDriverCase& c : cases) {
        SCOPED_TRACE(c.Lacking);
        const ProgramResult r = Run({"list"}, std::string(CARDDRV_STANDIN_DIR) + "/" + c.Lacking);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(Lines(r.Out), c.ExitCode == 0 ? 2 : 0) << r.Out;
    }
}

// ---- watch and pulse -----------------------------------------------------------------

const std::string kWatching24 = "krtio: watching inputs 0-23 of card 0 every 15 ms\n";

TEST_F(Krtio, watchPrintsAChangeMadeWithCardsimAndEndsOnCount)
{
    // With --count 1 the watch ends by itself after the first change, so no signal is needed to
    // stop it.
    ChildProcess watch(Command({"watch", "0", "--count", "1"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
    // The input is changed only after this line has appeared. A change made while krtio was still
    // starting could become the state it starts from, and the wait for an exit would then fail.
    ASSERT_TRUE(watch.WaitUntil([&] { return watch.Err() == kWatching24; })) << watch.Err();

    // The change comes from a third process, so it has to reach the running watch through the
    // shared simulated card and not through anything in this test.
    const ProgramResult set = RunProgram({SIMDRV_CARDSIM_PATH, "set-input", "0", "5", "1"});
    ASSERT_EQ(set.ExitCode, 0) << set.Out << set.Err;
    ASSERT_TRUE(watch.WaitForExit()) << watch.Out();
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Err();

    std::smatch m;
    const std::string out = watch.Out();
    // regex_match has to cover the whole output, so exactly one line is accepted: seconds with six
    // decimals, then the event, the card, the channel and the level.
    ASSERT_TRUE(std::regex_match(out, m, std::regex(R"(([0-9]+\.[0-9]{6}) rising 0 5 1\n)"))) << out;
    // The timestamp is the monotonic clock's, which this test reads too.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double stamp = std::stod(m[1]);
    // The clock was read after watch ended, so the stamp cannot be later. The lower bound of a
    // minute leaves room for a slow machine and still rejects a stamp from a clock that counts
    // from another start, such as the time of day.
    EXPECT_LE(stamp, now);
    EXPECT_GT(stamp, now - 60);
}

TEST_F(Krtio, watchFollowsTheNamedChannelsUntilCtrlC)
{
    ChildProcess watch(Command({"watch", "0", "7", "3", "--json", "--interval", "5"}),
                       OnLibraryPath(SIMDRV_LIBRARY_DIR));
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Err()) == 1; })) << watch.Err();
    // The channels were named as 7 3 but are reported as 3 7: watch puts them in ascending order.
    EXPECT_EQ(watch.Err(), "krtio: watching inputs 3 7 of card 0 every 5 ms\n");

    SetInputs(0, 0x2); // not watched
    // 0x8A has bits 1, 3 and 7 set, so two watched channels rise at once and give two lines,
    // channel 3 before channel 7. Bit 1 is not watched and gives none.
    SetInputs(0, 0x8A);
    // Waiting here is needed because watch polls. If the next value were written before 0x8A had
    // been sampled, the short high level of channel 3 would go unseen.
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Out()) == 2; })) << watch.Out();
    SetInputs(0, 0x82);
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Out()) == 3; })) << watch.Out();

    // Ctrl-C is the normal way to end a watch, so the exit code is 0. An interrupted pulse ends
    // with 1 instead.
    watch.Signal(SIGINT);
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Err();
    // The raw string has the delimiter "re" because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain raw string.
    const std::regex line(
        R"re(\{"time":[0-9]+\.[0-9]{6},"event":"(?:rising|falling)","card":0,"channel":([0-9]+),"name":null,"level":([01])\}\n)re");
    std::string changes;
    std::string out = watch.Out();
    // match_continuous makes each match begin exactly where the last one ended, so text that is
    // not a change line stops the loop and stays in out for the check below. The suffix is copied
    // into a new string before out is replaced, because m still points into the old one.
    for (std::smatch m; std::regex_search(out, m, line, std::regex_constants::match_continuous); out = m.suffix().str())
        changes += m[1].str() + "=" + m[2].str() + " ";
    EXPECT_EQ(out, "") << "not a complete change line: " << watch.Out();
    EXPECT_EQ(changes, "3=1 7=1 3=0 ");
}

TEST_F(Krtio, watchEndsByItselfAtItsTimeout)
{
    // A bare number for --timeout is in seconds, so this runs for a tenth of a second. Reaching
    // the timeout without a change is not a failure: the exit code is 0 and stdout stays empty.
    const ProgramResult r = Run({"watch", "1", "--timeout", "0.1"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "krtio: watching inputs 0-11 of card 1 every 15 ms\n");
}

TEST_F(Krtio, pulseGivesTheOutputBackItsLevel)
{
    // Output 4 is high and output 3 is low, so the first pulse goes up and back from 0, and the
    // second, with --low, goes down and back from 1. Both must leave the word at 0x10.
    SetOutputs(0, 0x10);
    const ProgramResult high = Run({"pulse", "0", "3", "--ms", "20"});
    EXPECT_EQ(high.ExitCode, 0) << high.Err;
    EXPECT_EQ(high.Out, "");
    EXPECT_EQ(Outputs(0), 0x10u);

    const ProgramResult low = Run({"pulse", "0", "4", "--low", "--ms", "20", "--json"});
    EXPECT_EQ(low.ExitCode, 0) << low.Err;
    // "level" is the level during the pulse and "restored" the one given back afterwards. Without
    // --json a finished pulse prints nothing, as the first run shows.
    EXPECT_EQ(low.Out, "{\"card\":0,\"channel\":4,\"level\":0,\"ms\":20,\"restored\":1}\n");
    EXPECT_EQ(Outputs(0), 0x10u);
}

TEST_F(Krtio, pulseInterruptedRestoresTheOutputAndKeepsOtherChanges)
{
    SetOutputs(0, 0x10);
    // Ten minutes is far longer than the test waits, so if the output goes back, the signal did it
    // and not the end of the pulse.
    ChildProcess pulse(Command({"pulse", "0", "3", "--ms", "600000"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
    // 0x18 is the 0x10 from before plus bit 3. Seeing it proves that the pulse is under way, so
    // the signal cannot arrive before there is something to restore.
    ASSERT_TRUE(pulse.WaitUntil([&] { return Outputs(0) == 0x18; })) << pulse.Err();
    SetOutputs(0, 0x218); // another program switches output 9 meanwhile

    pulse.Signal(SIGINT);
    ASSERT_TRUE(pulse.WaitForExit());
    EXPECT_EQ(pulse.ExitCode(), 1);
    EXPECT_EQ(pulse.Err(), "krtio: pulse interrupted; output 3 of card 0 restored to 0\n");
    // Only bit 3 is cleared from the current word, 0x218, which leaves 0x210. Writing back the
    // word from before the pulse, 0x10, would have switched output 9 off again.
    EXPECT_EQ(Outputs(0), 0x210u);
}

// Whatever ends it, a pulse gives its output back first: a closed terminal (SIGHUP), a
// closed pipe (SIGPIPE), a timer (SIGALRM) or a signal a script sends.
TEST_F(Krtio, pulseEndedByAnySignalThatWouldEndItRestoresTheOutput)
{
    // By default each of these signals ends a process at once, so krtio has to catch every one of
    // them to be able to restore the output. SIGKILL is not listed because no program can catch
    // it.
    const std::pair<int, const char*> signals[] = {
        {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"},
        {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"},
    };
    for (const auto& [signal, name] : signals) {
        SCOPED_TRACE(name);
        // Each signal starts from the same word, so an output left high by one case cannot pass
        // for the pulse of the next.
        SetOutputs(0, 0x10);
        ChildProcess pulse(Command({"pulse", "0", "3", "--ms", "600000"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
        ASSERT_TRUE(pulse.WaitUntil([&] { return Outputs(0) == 0x18; })) << pulse.Err();
        pulse.Signal(signal);
        ASSERT_TRUE(pulse.WaitForExit());
        EXPECT_EQ(pulse.ExitCode(), 1);
        EXPECT_EQ(pulse.Err(), "krtio: pulse interrupted; output 3 of card 0 restored to 0\n");
        EXPECT_EQ(Outputs(0), 0x10u);
    }
}

// The reader of watch's output goes after one line: watch ends then, not at the next change
// (of which none comes). Its own --timeout only bounds the test should it not.
TEST_F(Krtio, watchEndsAsSoonAsItsOutputIsClosed)
{
    // The shell is needed for the pipe. The inner quotes keep a program path with spaces together,
    // and head -1 closes the pipe after the first line.
    ChildProcess pipeline({"sh", "-c", std::string("'") + KRTIO_PATH + "' watch 0 --timeout 60 | head -1"},
                          OnLibraryPath(SIMDRV_LIBRARY_DIR));
    ASSERT_TRUE(pipeline.WaitUntil([&] { return pipeline.Err() == kWatching24; })) << pipeline.Err();
    // Bit 2 rises once and the inputs then stay as they are, so watch has nothing further to write
    // that could show it the closed pipe.
    SetInputs(0, 0x4);
    ASSERT_TRUE(pipeline.WaitUntil([&] { return Lines(pipeline.Out()) == 1; })) << pipeline.Out();
    const auto closed = std::chrono::steady_clock::now();
    // This relies on sh staying until watch has ended as well as head. The 20 seconds are well
    // below watch's own 60-second timeout, so an exit within them is not due to that timeout.
    ASSERT_TRUE(pipeline.WaitForExit(std::chrono::seconds(20))) << "watch goes on after its reader has gone";
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(5));
    // The exit code of a pipeline is that of its last command, so this is the code of head and not
    // of watch.
    EXPECT_EQ(pipeline.ExitCode(), 0) << pipeline.Err();
    EXPECT_TRUE(std::regex_match(pipeline.Out(), std::regex(R"([0-9]+\.[0-9]{6} rising 0 2 1\n)"))) << pipeline.Out();
}

// ---- several programs on one card -----------------------------------------------------

// Every register read takes 30 ms here, so two read-modify-writes that are not kept apart
// read the same word, and the second write undoes the first.
const std::string kSlowCard = "card 0x0FD0 \"Slow\" read-delay-ms=30\n";

TEST_F(Krtio, setsOfDifferentOutputsAtOnceLoseNoChange)
{
    Cards.Configure(kSlowCard);
    // The two channels move towards each other, 0 and 23 in the first round and 5 and 18 in the
    // last. They never meet, so both bits must be set after every round: 0x800001 after the first.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SetOutputs(0, 0);
        const int a = round;
        const int b = 23 - round;
        // Both are started before either is waited for, so that their read-modify-writes can
        // overlap.
        ChildProcess first(Command({"set", "0", std::to_string(a) + "=1"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
        ChildProcess second(Command({"set", "0", std::to_string(b) + "=1"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
        ASSERT_TRUE(first.WaitForExit());
        ASSERT_TRUE(second.WaitForExit());
        EXPECT_EQ(first.ExitCode(), 0) << first.Err();
        EXPECT_EQ(second.ExitCode(), 0) << second.Err();
        EXPECT_EQ(Outputs(0), (1u << a) | (1u << b));
    }
}

TEST_F(Krtio, aLockKeptByAnotherProgramIsWaitedForABoundedTimeAndNothingIsWritten)
{
    // The test plays the other program: it takes the update lock of card 0 through the same class
    // and holds it while krtio runs.
    carddrv::CardLock other(0);
    // A wait of 0 ms takes the lock only if it is free now, so the test fails here rather than
    // wait for a lock that is already held.
    ASSERT_TRUE(other.LockUpdates(std::chrono::milliseconds(0)));
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult r = Run({"set", "0", "3=1"});
    // krtio gives up after 3 s by its own message. The bound is somewhat lower, so this shows that
    // it did wait, without depending on exact timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(r.ExitCode, 1);
    // The message names the lock file, and it must be the path this process holds, which shows
    // that both use the same file.
    EXPECT_EQ(r.Err, "krtio: card 0 is being switched by another program: its lock " + other.Path() +
                         " stayed taken for 3 s; nothing was written\n");
    EXPECT_EQ(Outputs(0), 0u);

    // Once it is given back, the same command goes through at once.
    other.UnlockUpdates();
    // The CardLock object still exists but no longer holds the update lock, and that alone must be
    // enough for the command to succeed.
    EXPECT_EQ(Run({"set", "0", "3=1"}).ExitCode, 0);
    EXPECT_EQ(Outputs(0), 0x8u);
}

TEST_F(Krtio, aSwitchboxHavingTheCardOpenIsToldOfButDoesNotStopTheChange)
{
    // What a switchbox does from Go on (SwitchboxTest checks that it does).
    auto switchbox = std::make_unique<carddrv::CardLock>(0);
    // Marking a card open is something other than taking its update lock: krtio writes its change
    // while the mark stands and adds only a note to stderr, with exit code 0.
    switchbox->MarkOpen();
    const ProgramResult set = Run({"set", "0", "5=1"});
    EXPECT_EQ(set.ExitCode, 0);
    EXPECT_EQ(set.Err, "krtio: note: a switchbox has card 0 open; its next click writes its own copy of the outputs "
                       "over this change\n");
    EXPECT_EQ(Outputs(0), 0x20u);

    switchbox.reset(); // the switchbox has ended
    // With the mark gone the note must go too, so stderr is empty again.
    const ProgramResult after = Run({"set", "0", "5=0"});
    EXPECT_EQ(after.ExitCode, 0);
    EXPECT_EQ(after.Err, "");
}

// A second pulse begins while the first has the output high; the first ends first. The
// output stays high for the second, and goes back low, the level before either, when the
// second ends: it never "restores" the first's high.
TEST_F(Krtio, overlappingPulsesOnOneOutputEndAtTheLevelBeforeTheFirst)
{
    // The second pulse writes the same word the first one did, so the register alone cannot show
    // that it has begun. The log of accesses can.
    Cards.LogAccesses();
    SetOutputs(0, 0x1);
    ChildProcess first(Command({"pulse", "0", "3", "--ms", "600000"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
    ASSERT_TRUE(first.WaitUntil([&] { return Outputs(0) == 0x9; })) << first.Err();
    // Counts the logged writes of 0x00000009 to the outputs of card 0. The starting word 0x1 was
    // written by the test itself and does not match.
    const auto writesOf9 = [&] {
        const std::vector<std::string> calls = Cards.Accesses();
        return std::count(calls.begin(), calls.end(), "w 0 0 4 0x00000009");
    };
    ChildProcess second(Command({"pulse", "0", "3", "--ms", "600000"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
    // The first pulse made one such write, so the second write is the other pulse starting. Ending
    // the first one before that would leave no overlap to test.
    ASSERT_TRUE(second.WaitUntil([&] { return writesOf9() == 2; })) << second.Err();

    first.Signal(SIGTERM);
    ASSERT_TRUE(first.WaitForExit());
    EXPECT_EQ(first.ExitCode(), 1);
    // 0x9 is the starting word 0x1 plus bit 3. The first pulse has ended but must leave bit 3
    // high, as the second still needs it.
    EXPECT_EQ(Outputs(0), 0x9u) << "the second pulse still runs";

    second.Signal(SIGTERM);
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.Err(), "krtio: pulse interrupted; output 3 of card 0 restored to 0\n");
    EXPECT_EQ(Outputs(0), 0x1u);

    // A level set on purpose while a pulse runs is the one it ends at.
    ChildProcess third(Command({"pulse", "0", "4", "--ms", "600000"}), OnLibraryPath(SIMDRV_LIBRARY_DIR));
    ASSERT_TRUE(third.WaitUntil([&] { return Outputs(0) == 0x11; })) << third.Err();
    // Output 4 is already high from the pulse, so this set leaves the register as it is. Even so
    // it must change the level the pulse ends at from 0 to 1.
    ASSERT_EQ(Run({"set", "0", "4=1"}).ExitCode, 0);
    third.Signal(SIGTERM);
    ASSERT_TRUE(third.WaitForExit());
    EXPECT_EQ(third.Err(), "krtio: pulse interrupted; output 4 of card 0 restored to 1\n");
    EXPECT_EQ(Outputs(0), 0x11u);
}

// ---- installation --------------------------------------------------------------------

TEST_F(Krtio, installPutsTheProgramAndItsManualPageInPlace)
{
    const fs::path prefix = Cards.Dir() / "prefix";
    const ProgramResult install =
        RunProgram({CMAKE_COMMAND, "--install", PROJECT_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.ExitCode, 0) << install.Out << install.Err;
    const fs::path program = prefix / "bin" / "krtio";
    const fs::path page = prefix / "share" / "man" / "man1" / "krtio.1";
    ASSERT_TRUE(fs::exists(program));
    ASSERT_TRUE(fs::exists(page));

    const ProgramResult help = RunProgram({program.string(), "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("switchbox keeps its own copy of the outputs"), std::string::npos) << help.Out;
    // The dynamic section lists the libraries the program needs and any search path built into it.
    // The text "PATH" is part of both RPATH and RUNPATH, so one search covers the two kinds.
    const ProgramResult elf = RunProgram({"readelf", "-d", program.string()});
    ASSERT_EQ(elf.ExitCode, 0) << elf.Err;
    EXPECT_EQ(elf.Out.find("libQt"), std::string::npos) << elf.Out;
    EXPECT_EQ(elf.Out.find("PATH"), std::string::npos) << "a search path of its own:\n" << elf.Out;

    // This comes last because a skip ends the test: everything about the program has been checked
    // by then, and only the check of the manual page needs groff.
    if (RunProgram({"sh", "-c", "command -v groff"}).ExitCode != 0)
        GTEST_SKIP() << "no groff to check the manual page";
    // -ww turns on all warnings and -z suppresses the formatted page, so anything on stderr is a
    // complaint about the page.
    const ProgramResult man = RunProgram({"groff", "-man", "-ww", "-z", page.string()});
    EXPECT_EQ(man.ExitCode, 0);
    EXPECT_EQ(man.Err, "") << "the manual page has mistakes";
}

} // namespace
