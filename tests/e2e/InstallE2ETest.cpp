// The installed tree as a user's machine gets it: `cmake --install` into a temporary prefix
// (the programs, then the simulated driver on request), its launcher entries checked by
// desktop-file-validate, the icon at each size, no search path into the build tree, and
// every launcher's program started from the prefix on a virtual display with a window
// manager until its window shows, with the window class its entry names; the AppStream
// metainfo and a manual page for every program; and the switchbox started as a launcher
// starts it, without a terminal and without a driver, showing the loader's words in a box.
#include "VirtualDisplay.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <signal.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Edge lengths in pixels. Each one is used both as a folder name, 48 giving "48x48", and as the
// size the PNG in it must have, so adding a number here demands that icon of every launcher.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> ReadEntry(const fs::path& file)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        // Every group header switches the flag, so an Exec in a later group cannot overwrite the
        // main one.
        if (!line.empty() && line.front() == '[')
            inGroup = line == "[Desktop Entry]";
        else if (std::size_t eq = line.find('='); inGroup && eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// The tests share one installed tree, made once for the suite, and find it through the static
// prefix.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array; both installs
        // below then use the resulting name.
        char dir[] = "/tmp/install-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        prefix = dir;
        const ProgramResult plain = RunProgram({CMAKE_COMMAND, "--install", PROJECT_BINARY_DIR, "--prefix", dir});
        ASSERT_EQ(plain.ExitCode, 0) << plain.Out << plain.Err;
        // Has to be read between the two installs, since the second puts this very file into the
        // same prefix.
        simulatedInPlainInstall = fs::exists(prefix / INSTALL_LIBDIR / "libCARDDRV.so");
        const ProgramResult simulated =
            RunProgram({CMAKE_COMMAND, "--install", PROJECT_BINARY_DIR, "--prefix", dir, "--component", "simulated"});
        ASSERT_EQ(simulated.ExitCode, 0) << simulated.Out << simulated.Err;
    }

    static void TearDownTestSuite()
    {
        if (!prefix.empty())
            fs::remove_all(prefix);
    }

    void SetUp() override
    {
        // A failed assertion in SetUpTestSuite only leaves that function early. An empty prefix
        // means no folder was made, a missing bin that no program arrived.
        if (prefix.empty() || !fs::exists(prefix / "bin"))
            GTEST_SKIP() << "the installation failed";
    }

    static std::vector<fs::path> Entries()
    {
        std::vector<fs::path> entries;
        const fs::path dir = prefix / "share" / "applications";
        // Iterating over a missing folder would throw; this way it yields an empty list, which
        // callers must rule out themselves.
        if (fs::is_directory(dir))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".desktop")
                    entries.push_back(e.path());
        return entries;
    }

    static inline fs::path prefix;
    static inline bool simulatedInPlainInstall = false;
};

TEST_F(Installed, simulatedDriverComesOnlyOnRequest)
{
    EXPECT_FALSE(simulatedInPlainInstall) << "a plain install must not put a stand-in before the card maker's driver";
    EXPECT_TRUE(fs::exists(prefix / INSTALL_LIBDIR / "libCARDDRV.so"));
    EXPECT_TRUE(fs::exists(prefix / "bin" / "cardsim"));
}

TEST_F(Installed, launcherEntriesValidateAndTheirIconsComeAtEverySize)
{
    std::vector<std::string> programs;
    for (const fs::path& entry : Entries()) {
        SCOPED_TRACE(entry.filename().string());
        const ProgramResult check = RunProgram({"desktop-file-validate", entry.string()});
        EXPECT_EQ(check.ExitCode, 0);
        EXPECT_EQ(check.Out + check.Err, "") << "desktop-file-validate has remarks";

        auto keys = ReadEntry(entry);
        programs.push_back(keys["Exec"]);
        EXPECT_TRUE(fs::exists(prefix / "bin" / keys["Exec"])) << "Exec names no installed program";
        EXPECT_EQ(keys["Terminal"], "false");
        const fs::path icons = prefix / "share" / "icons" / "hicolor";
        for (int size : kIconSizes) {
            const std::string square = std::to_string(size) + "x" + std::to_string(size);
            const QImage icon(QString::fromStdString((icons / square / "apps" / (keys["Icon"] + ".png")).string()));
            EXPECT_EQ(icon.size(), QSize(size, size)) << square;
        }
        EXPECT_TRUE(fs::exists(icons / "scalable" / "apps" / (keys["Icon"] + ".svg")));
    }
    for (const char* program : {"pcie-krt-settings", "pcie-krt-switchbox", "pcie-krt-cardguide"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), program), programs.end())
            << "no launcher for " << program;
}

TEST_F(Installed, programsCarryNoSearchPathOfTheirOwn)
{
    std::vector<fs::path> files = {prefix / INSTALL_LIBDIR / "libCARDDRV.so"};
    for (const auto& e : fs::directory_iterator(prefix / "bin"))
        files.push_back(e.path());
    for (const fs::path& file : files) {
        const ProgramResult elf = RunProgram({"readelf", "-d", file.string()});
        ASSERT_EQ(elf.ExitCode, 0) << file << elf.Err;
        // "PATH" matches both the RPATH and the RUNPATH tag in readelf's listing.
        EXPECT_EQ(elf.Out.find("PATH"), std::string::npos) << file << ":\n" << elf.Out;
    }
}

// As a launcher does: the entry's Exec from the prefix's bin, with the prefix's library
// folder standing in for the system's (the switchbox does not start without a driver).
TEST_F(Installed, eachLauncherStartsItsInstalledProgram)
{
    VirtualDisplay display(VirtualDisplay::WindowManager::Openbox);
    ASSERT_TRUE(display.Ok()) << "no virtual display";
    const fs::path state = prefix / "sim-state";
    ASSERT_FALSE(Entries().empty());
    for (const fs::path& entry : Entries()) {
        SCOPED_TRACE(entry.filename().string());
        auto keys = ReadEntry(entry);
        const pid_t pid = display.Launch((prefix / "bin" / keys["Exec"]).string(),
                                         {"LD_LIBRARY_PATH=" + (prefix / INSTALL_LIBDIR).string(),
                                          "CARDDRV_SIM_STATE=" + state.string(), "CARDDRV_SIM_CONFIG="});
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        EXPECT_TRUE(VirtualDisplay::WaitFor(
                        [&] {
                            ended = ended || VirtualDisplay::WaitExit(pid, 0ms, &status);
                            return ended ||
                                   !display.Run("xdotool search --onlyvisible --pid " + std::to_string(pid)).empty();
                        },
                        20s) &&
                    !ended)
            << "no window (ended: " << ended << ", status " << status << ")";
        if (!ended) {
            // What a launcher matches its entry against: the class of WM_CLASS.
            const std::string window = display.Run("xdotool search --onlyvisible --pid " + std::to_string(pid));
            const std::string wmClass = display.Run("xprop -id " + window.substr(0, window.find('\n')) + " WM_CLASS");
            EXPECT_NE(wmClass.find(", \"" + keys["StartupWMClass"] + "\""), std::string::npos) << wmClass;
            kill(pid, SIGTERM);
            EXPECT_TRUE(VirtualDisplay::WaitExit(pid, 10s, &status)) << "it did not end";
        }
    }
}

TEST_F(Installed, metainfoValidatesForEveryLauncher)
{
    const ProgramResult check =
        RunProgram({"appstreamcli", "validate-tree", "--no-net", "--pedantic", "--no-color", prefix.string()});
    EXPECT_EQ(check.ExitCode, 0) << check.Out << check.Err;
    // Nothing to remark, not even a pedantic note.
    EXPECT_EQ(check.Out.find("P: "), std::string::npos) << check.Out;
    EXPECT_EQ(check.Out.find("I: "), std::string::npos) << check.Out;
    for (const fs::path& entry : Entries()) {
        const std::string desktopId = entry.filename().string();
        bool launched = false;
        for (const auto& m : fs::directory_iterator(prefix / "share" / "metainfo")) {
            std::ifstream in(m.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            launched = launched || text.find(">" + desktopId + "</launchable>") != std::string::npos;
        }
        EXPECT_TRUE(launched) << "no metainfo launches " << desktopId;
    }
}

TEST_F(Installed, everyProgramHasItsManualPage)
{
    for (const auto& e : fs::directory_iterator(prefix / "bin")) {
        const fs::path page = prefix / "share" / "man" / "man1" / (e.path().filename().string() + ".1");
        SCOPED_TRACE(page.string());
        ASSERT_TRUE(fs::exists(page));
        const ProgramResult render = RunProgram({"man", "--warnings", "-l", "-Tutf8", page.string()},
                                                {.Env = {"MANWIDTH=80", "LC_ALL=C.UTF-8"}, .Dir = {}});
        EXPECT_EQ(render.ExitCode, 0) << render.Err;
        EXPECT_EQ(render.Err, "") << "groff has remarks";
    }
}

// As from a desktop launcher: no terminal to print to, so the loader's words come in a box
// (titled with the program's name) as well as on stderr, and then the loader's status.
TEST_F(Installed, switchboxWithoutDriverNorTerminalShowsTheLoadersWords)
{
    if (RunProgram({"sh", "-c", "ldconfig -p | grep -q libCARDDRV.so"}).ExitCode == 0)
        GTEST_SKIP() << "a driver is installed on this machine";
    VirtualDisplay display(VirtualDisplay::WindowManager::Openbox);
    ASSERT_TRUE(display.Ok()) << "no virtual display";
    const fs::path empty = prefix / "no-driver";
    fs::create_directories(empty);
    // setsid: a session without a controlling terminal, as a launcher's child has.
    ChildProcess program(
        {"setsid", "-w", (prefix / "bin" / "pcie-krt-switchbox").string()},
        {.Env = {"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb", "LD_LIBRARY_PATH=" + empty.string()}, .Dir = {}});
    ASSERT_TRUE(program.Started());
    const std::string words = "error while loading shared libraries: libCARDDRV.so: cannot open shared object file";
    ASSERT_TRUE(program.WaitUntil([&] { return program.Err().find(words) != std::string::npos; })) << program.Err();
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display.WindowNamed("pcie-krt-switchbox").empty(); }, 20s))
        << "no box";
    // Still running while the box is up: the box, not the words on stderr, ends it.
    EXPECT_FALSE(program.Exited());
    display.KeysTo("pcie-krt-switchbox", "Return");
    ASSERT_TRUE(program.WaitForExit()) << "the box did not end it";
    EXPECT_EQ(program.ExitCode(), 127);
}

} // namespace
