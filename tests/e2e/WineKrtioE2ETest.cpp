// krtio.exe under Wine against the simulated CARDDRV.dll, with cardsim.exe reading and
// changing the same cards: the commands print what the Linux tool prints (byte for byte,
// "\n" line ends), find the driver beside krtio.exe and never in the current folder, and
// watch and pulse end on Ctrl+C as they do on Linux (Wine turns SIGINT into the console's
// Ctrl+C event).
//
// Not checked here: closing the console window. Windows sends CTRL_CLOSE_EVENT and krtio
// restores a pulsed output before it lets the process end; Wine 8's console ends the
// programs attached to it without that event.
#include "WineSession.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace wine_e2e;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The card of SWITCHBOX_CONFIG: 24 channels, outputs 0xFF00000A, inputs 0x000004.
class KrtioUnderWine : public SwitchboxUnderWine {
protected:
    ChildProcess::Options Options(const fs::path& dir = {}) const
    {
        ChildProcess::Options options;
        options.Env = simEnv;
        options.Dir = dir;
        return options;
    }

    static Args Command(const Args& args, const std::string& program = Program("krtio.exe"))
    {
        Args argv = {Env("WINE_RUN"), program};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    ProgramResult Krtio(const Args& args) const { return RunProgram(Command(args), Options()); }
};

struct CommandCase {
    Args Command;
    int ExitCode;
    std::string Out;
    std::string Err;
};

TEST_F(KrtioUnderWine, commandsPrintWhatTheLinuxToolPrints)
{
    const CommandCase cases[] = {
        {{"list"}, 0, "0 0x0FD0 24 E2E 24\n", ""},
        {{"list", "--json"},
         0,
         "[{\"index\":0,\"deviceId\":4048,\"deviceIdHex\":\"0x0FD0\",\"channels\":24,\"supported\":true,\"name\":\"E2E "
         "24\"}]\n",
         ""},
        {{"get", "0", "0", "1", "2", "3"}, 0, "0 0 1 0\n", ""},
        {{"get", "0", "--outputs", "--hex"}, 0, "0x00000A\n", ""},
        {{"get", "1"}, 1, "", "krtio: no card 1: the driver reports 1 card\n"},
        {{"get", "0", "24"}, 1, "", "krtio: channel 24 is not a channel of card 0 (channels 0-23)\n"},
        {{"frobnicate"}, 2, "", "krtio: unknown command 'frobnicate' (see krtio --help)\n"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.Command.front());
        const ProgramResult r = Krtio(c.Command);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, c.Err);
    }
    const ProgramResult help = Krtio({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("through the card driver library CARDDRV.dll (found in krtio's own folder"),
              std::string::npos)
        << help.Out;
    EXPECT_EQ(help.Out.find('\r'), std::string::npos) << "text-mode line ends";
}

TEST_F(KrtioUnderWine, setReachesTheSimulatedCard)
{
    // One read, one write: output 1 stays on, bits 24-31 are written as 0.
    const ProgramResult set = Krtio({"set", "0", "3=0", "5=1", "--json"});
    EXPECT_EQ(set.ExitCode, 0) << set.Err;
    EXPECT_EQ(set.Out, "{\"card\":0,\"before\":4278190090,\"written\":34}\n");
    EXPECT_EQ(Outputs(), "0x00000022");

    const ProgramResult word = Krtio({"set", "0", "--word", "0x800001"});
    EXPECT_EQ(word.ExitCode, 0) << word.Err;
    EXPECT_EQ(word.Out, "");
    EXPECT_EQ(Outputs(), "0x00800001");
}

TEST_F(KrtioUnderWine, theDriverComesFromKrtiosFolderNeverTheCurrentOne)
{
    // A copy of krtio.exe in a folder without the driver, run from the folder that has it.
    const fs::path alone = fs::path(work) / "alone";
    fs::create_directories(alone);
    fs::copy_file(Program("krtio.exe"), alone / "krtio.exe");
    const fs::path programs = fs::path(Program("CARDDRV.dll")).parent_path();
    const ProgramResult without = RunProgram(Command({"list"}, (alone / "krtio.exe").string()), Options(programs));
    EXPECT_EQ(without.ExitCode, 1);
    EXPECT_EQ(without.Out, "");
    EXPECT_EQ(without.Err, "krtio: driver library CARDDRV.dll not found\n");

    // The same copy with the driver beside it, run from a folder without one.
    fs::copy_file(Program("CARDDRV.dll"), alone / "CARDDRV.dll");
    const ProgramResult beside = RunProgram(Command({"list"}, (alone / "krtio.exe").string()), Options(work));
    EXPECT_EQ(beside.ExitCode, 0) << beside.Err;
    EXPECT_EQ(beside.Out, "0 0x0FD0 24 E2E 24\n");
}

TEST_F(KrtioUnderWine, watchSeesACardsimChangeAndEndsOnCtrlC)
{
    ChildProcess watch(Command({"watch", "0", "5", "6", "--interval", "5"}), Options());
    ASSERT_TRUE(
        watch.WaitUntil([&] { return watch.Err() == "krtio: watching inputs 5 6 of card 0 every 5 ms\n"; }, kDeadline))
        << watch.Err();
    Cardsim("set-input 0 5 1");
    ASSERT_TRUE(watch.WaitUntil([&] { return !watch.Out().empty() && watch.Out().back() == '\n'; }, kDeadline))
        << watch.Out();
    EXPECT_TRUE(std::regex_match(watch.Out(), std::regex(R"([0-9]+\.[0-9]{6} rising 0 5 1\n)"))) << watch.Out();

    watch.Signal(SIGINT);
    ASSERT_TRUE(watch.WaitForExit(kDeadline));
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Err();
}

TEST_F(KrtioUnderWine, pulseEndedByCtrlCRestoresTheOutputAndKeepsOtherChanges)
{
    ChildProcess pulse(Command({"pulse", "0", "2", "--ms", "600000"}), Options());
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Outputs() == "0x0000000E"; }, kDeadline))
        << Outputs() << pulse.Err();
    // Another program switches output 9 meanwhile.
    ASSERT_EQ(Krtio({"set", "0", "9=1"}).ExitCode, 0);
    ASSERT_FALSE(pulse.Exited());

    pulse.Signal(SIGINT);
    ASSERT_TRUE(pulse.WaitForExit(kDeadline));
    EXPECT_EQ(pulse.ExitCode(), 1);
    EXPECT_EQ(pulse.Err(), "krtio: pulse interrupted; output 2 of card 0 restored to 0\n");
    EXPECT_EQ(Outputs(), "0x0000020A");
}

} // namespace
