// A driver library of the other bitness under Wine: a 32-bit CARDDRV.dll can only be
// loaded by a 32-bit program and a 64-bit one by a 64-bit program. The switchbox does not
// start and says what the system's loader says of such an import; the card guide, which
// binds the driver at run time, still reports no card but tells the reason on the system's
// debug output; the 32-bit switchbox works with the 32-bit driver.
//
// Wine's loader, unlike Windows', shows no message of its own for a failed import; the
// switchbox's message is its own, in the loader's words (DriverBindingWin32.cpp).
#include "WineSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <sys/wait.h>

namespace {

using namespace wine_e2e;

const char* const kBadImageCaption = "switchbox.exe - Application Error";

struct Mix {
    const char* Name;
    bool Program32Bit; // the program from the 32-bit build, the driver from the 64-bit one, or the reverse
};

std::string BuildFile(bool is32Bit, const std::string& name) { return is32Bit ? Program32(name) : Program(name); }

class SwitchboxWithDriverOfOtherBitness : public SwitchboxUnderWine, public ::testing::WithParamInterface<Mix> {};

TEST_P(SwitchboxWithDriverOfOtherBitness, stopsAtStartUpWithTheLoadersBadImageMessage)
{
    const Mix mix = GetParam();
    ASSERT_FALSE(Env("WINDOWS_PROGRAMS_I686").empty()) << "run through tools/test-windows.sh (WINDOWS_PROGRAMS_I686)";
    const std::string app = work + "/app";
    std::filesystem::create_directories(app);
    std::filesystem::copy_file(BuildFile(mix.Program32Bit, "switchbox.exe"), app + "/switchbox.exe");
    std::filesystem::copy_file(BuildFile(!mix.Program32Bit, "CARDDRV.dll"), app + "/CARDDRV.dll");
    const pid_t pid = display->LaunchCommand({Env("WINE_RUN"), app + "/switchbox.exe"}, simEnv);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed(kBadImageCaption).empty(); }, kDeadline))
        << "no message that the driver cannot be loaded";
    // Not the message for a missing library: the library is there.
    EXPECT_TRUE(display->WindowNamed("switchbox.exe - System Error").empty());
    EXPECT_TRUE(display->WindowNamed(kSwitchboxTitle).empty()) << "the switchbox started";
    Save(std::string("switchbox-driver-of-other-bitness-") + mix.Name);
    // OK ends the program with the loader's status for a bad image (its low byte, as Wine
    // passes a Windows exit code on).
    display->KeysTo(kBadImageCaption, "Return");
    int status = 0;
    ASSERT_TRUE(VirtualDisplay::WaitExit(pid, kDeadline, &status)) << "the switchbox did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0x7B);
}

INSTANTIATE_TEST_SUITE_P(Mixes, SwitchboxWithDriverOfOtherBitness,
                         ::testing::Values(Mix{"32-bit-driver-64-bit-program", false},
                                           Mix{"64-bit-driver-32-bit-program", true}),
                         [](const ::testing::TestParamInfo<Mix>& info) {
                             return info.param.Program32Bit ? "driver64BitProgram32Bit" : "driver32BitProgram64Bit";
                         });

// The whole 32-bit set: switchbox.exe, CARDDRV.dll and cardsim.exe of the 32-bit build.
class Switchbox32BitUnderWine : public SwitchboxUnderWine {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Env("WINDOWS_PROGRAMS_I686").empty())
            << "run through tools/test-windows.sh (WINDOWS_PROGRAMS_I686)";
        saved = Env("WINDOWS_PROGRAMS");
        // The fixture finds its programs through WINDOWS_PROGRAMS: the 32-bit build's, for
        // this test only.
        setenv("WINDOWS_PROGRAMS", Env("WINDOWS_PROGRAMS_I686").c_str(), 1);
        SwitchboxUnderWine::SetUp();
    }
    void TearDown() override
    {
        SwitchboxUnderWine::TearDown();
        setenv("WINDOWS_PROGRAMS", saved.c_str(), 1);
    }
    std::string saved;
};

TEST_F(Switchbox32BitUnderWine, outputClickReachesThe32BitSimulatedDriver)
{
    ClickedOutputReachesTheDriver("switchbox-32-bit-running");
}

// The card guide binds the driver when it builds its cards window. A driver it cannot load
// leaves it with no card, as a missing one does, but the reason the system gives goes to
// the debug output (Wine shows it with WINEDEBUG=+debugstr; Windows' text for the same
// error reads "... is not a valid Win32 application").
// The simulated cards and a work folder of the test's own, as the switchbox has them.
class CardGuideDriverUnderWine : public SwitchboxUnderWine {};

TEST_F(CardGuideDriverUnderWine, aDriverOfTheOtherBitnessIsNoCardButTheDebugOutputTellsWhy)
{
    ASSERT_FALSE(Env("WINDOWS_PROGRAMS_I686").empty()) << "run through tools/test-windows.sh (WINDOWS_PROGRAMS_I686)";
    struct Case {
        const char* Driver; // "" for none
        const char* Reason;
        const char* NotReason;
    };
    const Case cases[] = {
        {"32-bit", "Bad EXE format for CARDDRV.dll", "Module not found"},
        {"", "Module not found", "Bad EXE format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("driver: ") + (*c.Driver ? c.Driver : "none"));
        const std::string app = work + "/cardguide-" + (*c.Driver ? c.Driver : "none");
        std::filesystem::create_directories(app);
        std::filesystem::copy_file(Program("cardguide.exe"), app + "/cardguide.exe");
        if (*c.Driver)
            std::filesystem::copy_file(Program32("CARDDRV.dll"), app + "/CARDDRV.dll");
        const std::string log = app + "/debug-output.txt";
        std::vector<std::string> env = simEnv;
        env.push_back("WINEDEBUG=-all,+debugstr");
        const pid_t pid = display->LaunchCommand(
            {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", Env("WINE_RUN"), app + "/cardguide.exe", log}, env);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(VirtualDisplay::WaitFor(
            [&] { return !display->WindowNamed("PCIe-KRT-24 Cards installed").empty(); }, kDeadline))
            << "no cards window";
        std::string text;
        EXPECT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                std::ifstream in(log);
                text.assign(std::istreambuf_iterator<char>(in), {});
                return text.find(c.Reason) != std::string::npos;
            },
            kDeadline))
            << "the debug output does not tell why: " << text;
        EXPECT_EQ(text.find(c.NotReason), std::string::npos) << text;
        Save(std::string("cardguide-driver-") + (*c.Driver ? c.Driver : "none"));
        // Gone before the next case, whose window must be its own.
        kill(pid, SIGTERM);
        int status = 0;
        EXPECT_TRUE(VirtualDisplay::WaitExit(pid, kDeadline, &status));
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return display->WindowNamed("PCIe-KRT-24 Cards installed").empty(); },
                                            kDeadline));
    }
}

} // namespace
