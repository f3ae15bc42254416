// The cardsim tool: a separate process that watches and drives the registers of a
// program using the simulated driver library, through the same state file.
#include "tests/SimDriverFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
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

// Reads from `fd` until `done(text)` holds; gives up after 10 s without output.
bool ReadUntil(int fd, std::string& text, const std::function<bool(const std::string&)>& done)
{
    // The condition is tested on all the text so far, because one read may end in the middle of a
    // line. The time limit starts afresh with each chunk, so it bounds silence and not the total
    // time.
    while (!done(text)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return false;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // End of output before the condition holds counts as failure, just like a read error.
        if (n <= 0)
            return false;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

// Reads from `fd` until its writer closes it; false after 10 s without output.
bool ReadToEnd(int fd, std::string& text)
{
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return false;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Zero is end of file, which comes once the last write end is closed, so callers must
        // close their own copy first. A negative count is an error.
        if (n <= 0)
            return n == 0;
        text.append(buf, static_cast<std::size_t>(n));
    }
}

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

TEST_F(Cardsim, watchReprintsOnChangeAndStopsOnCtrlC)
{
    int fds[2];
    // Close-on-exec drops the child's original pipe ends at execl. The copy made by dup2 does not
    // inherit the flag, so the tool's standard output stays open.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // If execl fails, _exit ends the child at once, without running the test program's exit
    // handlers or flushing its copied buffers.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(SIMDRV_CARDSIM_PATH, "cardsim", "watch", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    // Two cards give two inputs lines, so the second one shows that the first block has got as far
    // as the last card.
    const bool firstBlock =
        ReadUntil(fds[0], out, [](const std::string& t) { return Occurrences(t, "  inputs ") >= 2; });
    EXPECT_TRUE(firstBlock) << out;
    // The register is changed only after the first block. An earlier write could already be part
    // of that block, and no reprint would follow.
    if (firstBlock) {
        Driver().outL(0, CARDDRV_REG_OUTPUTS, 0xA5);
        EXPECT_TRUE(ReadUntil(fds[0], out, [](const std::string& t) {
            return t.find("0x000000A5") != std::string::npos;
        })) << out;
        // One separator per block: the first print and one reprint.
        EXPECT_EQ(Occurrences(out, "---\n"), 2u) << out;
    }
    ::kill(pid, firstBlock ? SIGINT : SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    // WIFEXITED is false for a process killed by a signal, so the tool has to catch SIGINT and
    // exit by itself with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Cardsim, watchStopsWithAnErrorWhenTheStateFileIsTruncated)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::execl(SIMDRV_CARDSIM_PATH, "cardsim", "watch", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    const bool firstBlock =
        ReadUntil(fds[0], out, [](const std::string& t) { return Occurrences(t, "  inputs ") >= 2; });
    EXPECT_TRUE(firstBlock) << out;
    // The file is emptied while the tool is watching it, after its first block has been seen.
    fs::resize_file(Cards.StatePath(), 0);
    const bool ended = ReadToEnd(fds[0], out);
    EXPECT_TRUE(ended) << "watch still running\n" << out;
    // A tool that is still running is killed, or waitpid below would block for good.
    if (!ended)
        ::kill(pid, SIGKILL);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << out;
    // The message goes to standard error, which this test sends into the same pipe as standard
    // output.
    EXPECT_NE(out.find("cardsim: lost the state file: " + Cards.StatePath().string() + " shrank or grew to 0 bytes"),
              std::string::npos)
        << out;
}

} // namespace
