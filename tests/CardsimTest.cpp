// The cardsim tool: a separate process that watches and drives the registers of a
// program using the simulated driver library, through the same state file.
#include "tests/SimDriverFixture.h"
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the tool from both ends: a register written through Driver() in the test process must
// show up in the tool's output, and a register set by the tool must be read back through Driver().
// One-shot commands go through RunCardsim, which gives exit code and output. The two watch tests
// fork the tool themselves and follow its output over a pipe with ReadUntil and ReadToEnd. Tests
// that move the state file change the environment first, before the driver or the tool looks for
// it. Exit code 2 means wrong usage, 1 a command that could not be carried out.
class Cardsim : public SimDriverFixture {};

TEST_F(Cardsim, seesAndDrivesTheRegistersOfARunningProgram)
{
    EXPECT_EQ(Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x00A5A5A5), 1u);
    CommandResult r = RunCardsim("outputs 0");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "0x00A5A5A5\n");

    // Card 1, channel 11, level 1: bit 11 is 0x800.
    ASSERT_EQ(RunCardsim("set-input 1 11 1").exitCode, 0);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0x800u);
    ASSERT_EQ(RunCardsim("inputs 0 123456").exitCode, 0);
    // The value above was read as hex without a prefix. Clearing bit 4 (0x10) turns its low byte
    // 0x56 into 0x46 and leaves the other bits alone.
    ASSERT_EQ(RunCardsim("set-input 0 4 0").exitCode, 0);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 0x123446u);
    EXPECT_EQ(RunCardsim("inputs 0").output, "0x00123446\n");
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_OUTPUTS), 0u);

    r = RunCardsim("show");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("\"PCIe-KRT-24 (simulated)\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("outputs  10100101 10100101 10100101  0x00A5A5A5"), std::string::npos) << r.output;
    // Channel 0 is printed leftmost, so bit 11 of the 12-channel card is the last digit. The
    // outputs pattern 0xA5 reads the same in both directions and could not show this order.
    EXPECT_NE(r.output.find("inputs   00000000 0001  0x00000800"), std::string::npos) << r.output;
}

TEST_F(Cardsim, loopbackSwitchesCopyingOfOutputWritesToInputs)
{
    ASSERT_EQ(RunCardsim("loopback on").exitCode, 0);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0xABC);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0xABCu);

    ASSERT_EQ(RunCardsim("loopback off").exitCode, 0);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x1);
    // Switching loopback off stops the copying but does not clear the inputs: they keep the last
    // copied value, 0xABC, although the output is now 1.
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0xABCu);
}

TEST_F(Cardsim, resetRestoresTheConfiguredRegistersAndLoopback)
{
    ::setenv("CARDDRV_SIM_STATE", (Cards.Dir() / "fresh").c_str(), 1);
    // The state path is changed first, so the registers start from this configuration in a file of
    // their own. The result 2 is the number of cards configured.
    ASSERT_EQ(UseConfig("card 0x0FD0 \"A\" outputs=0xF00F inputs=3\ncard 0x0FC0 \"B\"\n"), 2);
    // Both outputs are moved off their configured values, 0xF00F and the default 0, so that a
    // reset that did nothing would fail below.
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x7);
    ASSERT_EQ(RunCardsim("loopback on").exitCode, 0);

    ASSERT_EQ(RunCardsim("reset").exitCode, 0);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_OUTPUTS), 0xF00Fu);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 3u);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_OUTPUTS), 0u);
    // With loopback still on, this write would appear in card 1's inputs.
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x1);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0u) << "reset turns loopback off again";
}

// A program on a misbehaving card shows less than the registers hold; show says why.
TEST_F(Cardsim, showTellsHowTheConfiguredCardsMisbehave)
{
    const struct {
        const char* config;
        std::vector<std::string> lines;
    } cases[] = {
        {"card 0x0FD0 \"A\" query-fails name-size=300 unterminated io-fails read-delay-ms=50\n",
         {"\"A\"  (query fails, reports name size 300, name unterminated, register calls fail, reads take 50 ms)\n"}},
        {"card 0x0FD0 \"A\"\n", {"\"A\"\n"}},
        {"fail-all\ncard 0x0FD0 \"A\"\n", {"every driver call fails\n", "GetNumCards reports -1\n"}},
        {"fail-all\ncount 2\ncard 0x0FD0 \"A\"\n", {"GetNumCards reports 2\n"}},
        {"repeat-last-card\ncount 9\ncard 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n",
         {"GetNumCards reports 9\n", "indices past card 1 answer as it does\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        UseConfig(c.config);
        const CommandResult r = RunCardsim("show");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        for (const std::string& line : c.lines)
            EXPECT_NE(r.output.find(line), std::string::npos) << line << "in\n" << r.output;
    }
}

TEST_F(Cardsim, findsTheLibrarysDefaultStateFile)
{
    ::unsetenv("CARDDRV_SIM_STATE");
    ::setenv("XDG_RUNTIME_DIR", Cards.Dir().c_str(), 1);
    // With no explicit path set, library and tool each have to work out the default from
    // XDG_RUNTIME_DIR. The rescan comes after the change of environment so that the driver picks
    // it up.
    ASSERT_EQ(Rescan(), 2);
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x3);
    EXPECT_EQ(RunCardsim("outputs 0").output, "0x00000003\n");
}

TEST_F(Cardsim, refusesUnsafeOrForeignStateFilesAndLeavesThemAlone)
{
    for (const UnsafeStateCase& c : UnsafeStateCases(Cards.Dir())) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.prepare();
        ::setenv("CARDDRV_SIM_STATE", path.c_str(), 1);
        const CommandResult r = RunCardsim("show");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("cannot use the state file"), std::string::npos) << r.output;
        // Checked after the run, since refusing the file is not enough: the tool must not have
        // altered it either.
        c.verifyUntouched(path);
    }
}

// The level words krtio reads, and the project's version.
TEST_F(Cardsim, takesLevelWordsAndTellsItsVersion)
{
    const std::pair<const char*, std::uint32_t> levels[] = {
        {"set-input 0 1 on", 0x2},      {"set-input 0 2 HIGH", 0x6},     {"set-input 0 3 true", 0xE},
        {"set-input 0 4 active", 0x1E}, {"set-input 0 1 off", 0x1C},     {"set-input 0 2 Low", 0x18},
        {"set-input 0 3 false", 0x10},  {"set-input 0 4 inactive", 0x0},
    };
    for (const auto& [args, inputs] : levels) {
        const CommandResult r = RunCardsim(args);
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.output;
        EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), inputs) << args;
    }
    const CommandResult bad = RunCardsim("set-input 0 1 maybe");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("bad input level 'maybe'"), std::string::npos) << bad.output;
    for (const char* version : {"--version", "-V"}) {
        const CommandResult r = RunCardsim(version);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, "cardsim " CARDSIM_EXPECTED_VERSION "\nLicence: MIT\n");
    }
}

TEST_F(Cardsim, rejectsBadUsage)
{
    // Code 2 is for arguments that are wrong for every card, such as channel 32 of a 32-bit
    // register or nine hex digits. Code 1 is for well-formed arguments that do not fit the cards
    // present, such as channel 12 of card 1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 2},
        {"frobnicate", 2},
        {"show extra", 2},
        {"outputs", 2},
        {"set-input 0 3", 2},
        {"set-input 0 3 2", 2},
        {"set-input x 3 1", 2},
        {"set-input 0 32 1", 2},
        {"inputs 0 xyz", 2},
        {"inputs 0 123456789", 2},
        {"loopback maybe", 2},
        {"outputs 2", 1},        // only two cards
        {"set-input 1 12 1", 1}, // the 12-channel card has inputs 0..11
        {"--help", 0},
    };
    for (const auto& [args, code] : cases) {
        const CommandResult r = RunCardsim(args);
        EXPECT_EQ(r.exitCode, code) << "cardsim " << args << "\n" << r.output;
        if (code == 2) {
            EXPECT_NE(r.output.find("usage: cardsim"), std::string::npos) << args;
        }
    }
    // The refused commands for card 1 must leave no trace; a stray channel 12 would read as
    // 0x1000.
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0u);

    // One bad option makes the whole configuration yield no cards, and the tool names the option
    // it stumbled on.
    ASSERT_EQ(UseConfig("card 0x0FD0 \"A\" oops\n"), 0);
    const CommandResult r = RunCardsim("show");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("unknown card option 'oops'"), std::string::npos) << r.output;
}

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// The first block that watch prints has the two cards' input rows.
bool PrintedBothCards(const ChildProcess& watch) { return Occurrences(watch.Out(), "  inputs ") >= 2; }

TEST_F(Cardsim, watchReprintsOnChangeAndStopsOnCtrlC)
{
    ChildProcess watch({SIMDRV_CARDSIM_PATH, "watch"});
    ASSERT_TRUE(watch.WaitUntil([&] { return PrintedBothCards(watch); })) << watch.Out() << watch.Err();

    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0xA5);
    EXPECT_TRUE(watch.WaitUntil([&] { return watch.Out().find("0x000000A5") != std::string::npos; })) << watch.Out();
    EXPECT_EQ(Occurrences(watch.Out(), "---\n"), 2u) << watch.Out();

    watch.Signal(SIGINT);
    ASSERT_TRUE(watch.WaitForExit()) << "watch still running after Ctrl-C";
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Err();
}

TEST_F(Cardsim, watchStopsWithAnErrorWhenTheStateFileIsTruncated)
{
    ChildProcess watch({SIMDRV_CARDSIM_PATH, "watch"});
    ASSERT_TRUE(watch.WaitUntil([&] { return PrintedBothCards(watch); })) << watch.Out() << watch.Err();

    fs::resize_file(Cards.StatePath(), 0);
    ASSERT_TRUE(watch.WaitForExit()) << "watch still running\n" << watch.Out();
    EXPECT_EQ(watch.ExitCode(), 1) << watch.Out();
    EXPECT_NE(
        watch.Err().find("cardsim: lost the state file: " + Cards.StatePath().string() + " shrank or grew to 0 bytes"),
        std::string::npos)
        << watch.Err();
}

// Another process of the same user truncates the state file and writes it back, over and
// over, while cardsim reads it: whenever the truncation lands, no reader may die of it
// (with the file mapped, one landing between the size check and the access raised SIGBUS).
TEST_F(Cardsim, aStateFileTruncatedAtAnyMomentCrashesNoReader)
{
    ASSERT_EQ(RunCardsim("outputs 0").exitCode, 0);
    const std::string whole = ReadFile(Cards.StatePath());
    const int fd = ::open(Cards.StatePath().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread truncator([&] {
        while (!stop) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
            [[maybe_unused]] const auto back = ::pwrite(fd, whole.data(), whole.size(), 0);
        }
    });
    int crashed = 0;
    std::string outcomes;
    for (int run = 0; run < 80; ++run) {
        const ProgramResult r = RunProgram({SIMDRV_CARDSIM_PATH, "show"});
        // 0: it read the file; 1: it found the file cut short and said so.
        if (r.ExitCode != 0 && r.ExitCode != 1)
            ++crashed;
        outcomes += std::to_string(r.ExitCode) + " ";
    }
    stop = true;
    truncator.join();
    ::close(fd);
    EXPECT_EQ(crashed, 0) << outcomes;
}

// A program that never scans again (the switchbox scans once) and a running watch both
// follow a state file removed, or replaced by another, at their next access.
TEST_F(Cardsim, aStateFileRemovedOrReplacedIsFollowedByRunningProgramsAndWatch)
{
    ChildProcess watch({SIMDRV_CARDSIM_PATH, "watch"});
    ASSERT_TRUE(watch.WaitUntil([&] { return PrintedBothCards(watch); })) << watch.Out() << watch.Err();
    const auto watchShows = [&](const std::string& word) {
        return watch.WaitUntil([&] { return watch.Out().rfind(word) != std::string::npos; });
    };
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x5);
    ASSERT_TRUE(watchShows("0x00000005")) << watch.Out();

    fs::remove(Cards.StatePath());
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0xA5);
    EXPECT_EQ(RunCardsim("outputs 0").output, "0x000000A5\n");
    EXPECT_TRUE(watchShows("0x000000A5")) << watch.Out();

    const fs::path other = Cards.Dir() / "other";
    ::setenv("CARDDRV_SIM_STATE", other.c_str(), 1);
    ASSERT_EQ(RunCardsim("inputs 0 3C").exitCode, 0);
    ::setenv("CARDDRV_SIM_STATE", Cards.StatePath().c_str(), 1);
    fs::rename(other, Cards.StatePath());
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 0x3Cu);
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x7E);
    EXPECT_EQ(RunCardsim("outputs 0").output, "0x0000007E\n");
    EXPECT_TRUE(watchShows("0x0000007E")) << watch.Out();

    watch.Signal(SIGINT);
    ASSERT_TRUE(watch.WaitForExit());
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Err();
    EXPECT_NE(watch.Err().find(Cards.StatePath().string() + " was removed or replaced"), std::string::npos)
        << watch.Err();
}

// A name can carry terminal escapes (the config is anyone's text): show prints it as krtio
// prints names, in UTF-8 with control characters as \xNN. Config errors quote a short,
// escaped excerpt of the offending word, never the raw file.
TEST_F(Cardsim, showAndConfigErrorsNeverPassRawTextToTheTerminal)
{
    UseConfig("card 0x0FD0 \"Red\x1B[31m\xE9\x9D"
              "2J\"\n");
    const CommandResult show = RunCardsim("show");
    EXPECT_EQ(show.exitCode, 0) << show.output;
    EXPECT_NE(show.output.find("\"Red\\x1B[31m\xC3\xA9\\x9D"
                               "2J\""),
              std::string::npos)
        << show.output;
    EXPECT_EQ(show.output.find('\x1B'), std::string::npos) << show.output;

    const std::string flood(60000, 'y');
    const struct {
        std::string config;
        std::string says;
    } cases[] = {
        {"card 0x0FD0 \"A\" " + flood + "\n", "line 1: unknown card option '" + std::string(40, 'y') + "...'"},
        {"\x1B[2J\x1B]0;owned\x07\n", "line 1: unknown keyword '\\x1B[2J\\x1B]0;owned\\x07'"},
        {"card 0x" + flood + " \"A\"\n", "line 1: bad device id '0x" + std::string(38, 'y') + "...'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ASSERT_EQ(UseConfig(c.config), 0);
        const CommandResult r = RunCardsim("show");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(c.says + "; simulating no cards\n"), std::string::npos) << r.output.substr(0, 300);
        EXPECT_LT(r.output.size(), 400u);
        EXPECT_EQ(r.output.find('\x1B'), std::string::npos);
    }
}

// The state file is the user's own: one that group or others may read is refused (files are
// created 0600, so only one opened up since is), and so is a relative path, which would
// name another file in every program's current directory. Both with a clear message, and
// the file is left as it was.
TEST_F(Cardsim, readableByOthersOrRelativeStateFilesAreRefusedWithAClearMessage)
{
    ASSERT_EQ(RunCardsim("inputs 0 5").exitCode, 0);
    fs::permissions(Cards.StatePath(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    CommandResult r = RunCardsim("inputs 0");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "cardsim: cannot use the state file: " + Cards.StatePath().string() +
                            " is readable by group or others (chmod 600 it to use it)\n");
    fs::permissions(Cards.StatePath(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(RunCardsim("inputs 0").output, "0x00000005\n");

    ::setenv("CARDDRV_SIM_STATE", "sim/state", 1);
    r = RunCommand("cd '" + Cards.Dir().string() + "' && '" + SIMDRV_CARDSIM_PATH + "' show");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "cardsim: cannot use the state file: sim/state is not an absolute path "
                        "(CARDDRV_SIM_STATE must name the file from /)\n");
    EXPECT_FALSE(fs::exists(Cards.Dir() / "sim"));
}

// Another user made the state directory first (/tmp/carddrv-sim-<uid> for a user without
// XDG_RUNTIME_DIR, say): it stays refused, and the message says how to get out of the way.
TEST_F(Cardsim, aStateDirectoryOfAnotherUserIsRefusedWithAWayOut)
{
    const fs::path theirs = Cards.Dir() / "carddrv-sim-theirs";
    fs::create_directory(theirs);
    fs::permissions(theirs, fs::perms::owner_all);
    if (::chown(theirs.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a directory away";
    ::setenv("CARDDRV_SIM_STATE", (theirs / "state").c_str(), 1);
    const CommandResult r = RunCardsim("show");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "cardsim: cannot use the state file: " + theirs.string() +
                            " is not owned by you; set CARDDRV_SIM_STATE to a file in a directory of your own, or "
                            "XDG_RUNTIME_DIR to your private runtime directory\n");
    EXPECT_FALSE(fs::exists(theirs / "state"));
}

} // namespace
