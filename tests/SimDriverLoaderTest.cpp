// How a program linked against the driver library finds it: a probe linked exactly like
// the real programs (through the carddrv target) is started with and without the
// simulated library on the loader's search path.
#include "tests/SimDriverFixture.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class SimDriverLoader : public ::testing::Test {
protected:
    SimulatedCards Cards;
};

TEST_F(SimDriverLoader, programsFindTheDriverOnlyThroughTheLoaderSearchPath)
{
    const CommandResult elf = RunCommand(std::string("readelf -d ") + SIMDRV_LINK_PROBE_PATH);
    ASSERT_EQ(elf.exitCode, 0) << elf.output;
    EXPECT_NE(elf.output.find("Shared library: [libCARDDRV.so]"), std::string::npos) << elf.output;
    EXPECT_EQ(elf.output.find("RPATH"), std::string::npos) << elf.output;
    EXPECT_EQ(elf.output.find("RUNPATH"), std::string::npos) << elf.output;

    const std::string libDir = fs::path(SIMDRV_LIBRARY_PATH).parent_path().string();
    const CommandResult found =
        RunCommand("env LD_LIBRARY_PATH='" + libDir + "' " + std::string(SIMDRV_LINK_PROBE_PATH));
    EXPECT_EQ(found.exitCode, 0) << found.output;
    EXPECT_EQ(found.output, "cards 2\n");

    // A copy in the current directory must not be picked up.
    if (RunCommand("ldconfig -p | grep -q libCARDDRV.so").exitCode == 0)
        GTEST_SKIP() << "a system libCARDDRV.so exists";
    fs::copy_file(SIMDRV_LIBRARY_PATH, Cards.Dir() / "libCARDDRV.so");
    const CommandResult inCwd = RunCommand("cd '" + Cards.Dir().string() + "' && env -u LD_LIBRARY_PATH " +
                                           std::string(SIMDRV_LINK_PROBE_PATH));
    EXPECT_NE(inCwd.exitCode, 0) << inCwd.output;
    EXPECT_NE(inCwd.output.find("libCARDDRV.so"), std::string::npos) << inCwd.output;
}

} // namespace
