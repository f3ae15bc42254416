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

class Cardsim : public SimDriverFixture {};

TEST_F(Cardsim, seesAndDrivesTheRegistersOfARunningProgram)
{
    EXPECT_EQ(Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x00A5A5A5), 1u);
    CommandResult r = RunCardsim("outputs 0");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "0x00A5A5A5\n");

    ASSERT_EQ(RunCardsim("set-input 1 11 1").exitCode, 0);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0x800u);
    ASSERT_EQ(RunCardsim("inputs 0 123456").exitCode, 0);
    ASSERT_EQ(RunCardsim("set-input 0 4 0").exitCode, 0);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 0x123446u);
    EXPECT_EQ(RunCardsim("inputs 0").output, "0x00123446\n");
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_OUTPUTS), 0u);

    r = RunCardsim("show");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("\"PCIe-KRT-24 (simulated)\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("outputs  10100101 10100101 10100101  0x00A5A5A5"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("inputs   00000000 0001  0x00000800"), std::string::npos) << r.output;
}

TEST_F(Cardsim, loopbackSwitchesCopyingOfOutputWritesToInputs)
{
    ASSERT_EQ(RunCardsim("loopback on").exitCode, 0);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0xABC);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0xABCu);

    ASSERT_EQ(RunCardsim("loopback off").exitCode, 0);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x1);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0xABCu);
}

TEST_F(Cardsim, resetRestoresTheConfiguredRegistersAndLoopback)
{
    ::setenv("CARDDRV_SIM_STATE", (Cards.Dir() / "fresh").c_str(), 1);
    ASSERT_EQ(UseConfig("card 0x0FD0 \"A\" outputs=0xF00F inputs=3\ncard 0x0FC0 \"B\"\n"), 2);
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x7);
    ASSERT_EQ(RunCardsim("loopback on").exitCode, 0);

    ASSERT_EQ(RunCardsim("reset").exitCode, 0);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_OUTPUTS), 0xF00Fu);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 3u);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_OUTPUTS), 0u);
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
        c.verifyUntouched(path);
    }
}

// The level words krtio reads, and the project's version.
TEST_F(Cardsim, takesLevelWordsAndTellsItsVersion)
{
    const std::pair<const char*, std::uint32_t> levels[] = {
        {"set-input 0 1 on", 0x2},      {"set-input 0 2 HIGH", 0x6},    {"set-input 0 3 true", 0xE},
        {"set-input 0 4 active", 0x1E}, {"set-input 0 1 off", 0x1C},    {"set-input 0 2 Low", 0x18},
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
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0u);

    ASSERT_EQ(UseConfig("card 0x0FD0 \"A\" oops\n"), 0);
    const CommandResult r = RunCardsim("show");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("unknown card option 'oops'"), std::string::npos) << r.output;
}

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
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

} // namespace
