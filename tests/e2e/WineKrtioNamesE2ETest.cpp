// krtio.exe's channel names under Wine: the names file is looked for in the user's
// %APPDATA%\krtio folder (Wine sets APPDATA from its prefix's profile, as Windows does from
// the user's), and the short options, level words and durations are read as on Linux.
#include "WineSession.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace wine_e2e;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The card of SWITCHBOX_CONFIG: 24 channels, outputs 0xFF00000A, inputs 0x000004.
class KrtioNamesUnderWine : public SwitchboxUnderWine {
protected:
    ProgramResult Run(const Args& args) const
    {
        Args argv = {Env("WINE_RUN")};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess::Options options;
        options.Env = simEnv;
        return RunProgram(argv, options);
    }

    static std::string Trimmed(std::string s)
    {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        return s;
    }

    void TearDown() override
    {
        if (!names_.empty())
            fs::remove(names_);
        SwitchboxUnderWine::TearDown();
    }

    fs::path names_;
};

TEST_F(KrtioNamesUnderWine, namesComeFromTheUsersAppDataFolder)
{
    // Where the programs of this prefix find %APPDATA%, as a Unix path.
    const std::string appData = Trimmed(Run({"cmd", "/c", "echo", "%APPDATA%"}).Out);
    ASSERT_FALSE(appData.empty());
    ASSERT_NE(appData, "%APPDATA%");
    const std::string unixPath = Trimmed(Run({"winepath", "-u", appData}).Out);
    ASSERT_FALSE(unixPath.empty()) << appData;
    names_ = fs::path(unixPath) / "krtio" / "card0.names";
    fs::create_directories(names_.parent_path());
    std::ofstream(names_, std::ios::binary) << "input 2 door\r\noutput 5 pump\r\n";

    const ProgramResult set = Run({Program("krtio.exe"), "set", "0", "pump=on", "-j"});
    EXPECT_EQ(set.ExitCode, 0) << set.Err;
    EXPECT_EQ(set.Out, "{\"card\":0,\"before\":4278190090,\"written\":42}\n");
    EXPECT_EQ(Outputs(), "0x0000002A");

    const ProgramResult get = Run({Program("krtio.exe"), "get", "-o", "0", "pump", "--", "1"});
    EXPECT_EQ(get.ExitCode, 0) << get.Err;
    EXPECT_EQ(get.Out, "1 1\n");

    const ProgramResult watch =
        Run({Program("krtio.exe"), "watch", "0", "door", "--initial", "-t", "1ms", "-F", "%E %o %e %l"});
    EXPECT_EQ(watch.ExitCode, 0) << watch.Err;
    EXPECT_EQ(watch.Out, "initial 2 1 door\n");

    const ProgramResult missing = Run({Program("krtio.exe"), "set", "0", "fan=off"});
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_EQ(missing.Err,
              "krtio: set: 'fan' is not a channel number nor the name of an output of card 0 (names file " + appData +
                  "\\krtio\\card0.names)\n");

    const ProgramResult version = Run({Program("krtio.exe"), "-V"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out.substr(0, 6), "krtio ");
}

} // namespace
