// The Windows installer (tools/package-windows.sh, from the programs under test) under
// Wine's msiexec: installed quietly with its optional features, the installed programs
// start on the simulated driver, and removal leaves no file, Start menu entry, PATH entry
// or uninstall key behind. The simulated driver never takes the place of another one.
//
// Wine differs from Windows here: its installer puts a per-machine package's Start menu
// entries in the user's Start menu folder (Windows: the one for all users), so the
// entries are looked for in both; and taking its folder off PATH, it leaves the ';' before
// it, which the next installation turns into an empty element that ends Wine's cmd search
// of PATH. So each check gives PATH back the value it had.
#include "WineSession.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wine_e2e;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

const char* const kFolder = "PCIe-KRT Utilities";
const char* const kEnvironmentKey = R"(HKLM\System\CurrentControlSet\Control\Session Manager\Environment)";
const char* const kInstalledWindowsDir = R"(C:\Program Files\PCIe-KRT Utilities\)";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One value of an MSI table row, as msiinfo exports it.
std::string MsiProperty(const std::string& msi, const std::string& name)
{
    const ProgramResult r = RunProgram({"msiinfo", "export", msi, "Property"});
    std::istringstream rows(r.Out);
    for (std::string row; std::getline(rows, row);)
        if (row.rfind(name + "\t", 0) == 0) {
            std::string value = row.substr(name.size() + 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
                value.pop_back();
            return value;
        }
    return {};
}

class InstallerUnderWine : public SwitchboxUnderWine {
protected:
    // The package is made once, from the programs under test.
    static void SetUpTestSuite()
    {
        if (Env("WINDOWS_PROGRAMS").empty())
            return;
        char dir[] = "/tmp/wine-msi-XXXXXX";
        if (!mkdtemp(dir))
            return;
        packageDir = dir;
        msi = Package("x86_64", Env("WINDOWS_PROGRAMS"));
        if (!Env("WINDOWS_PROGRAMS_I686").empty())
            msi32 = Package("i686", Env("WINDOWS_PROGRAMS_I686"));
    }

    // The installer of the build in `programs`, empty when none was made.
    static std::string Package(const std::string& arch, const std::string& programs)
    {
        const std::string out = packageDir + "/" + arch;
        const ProgramResult r = RunProgram({PACKAGE_SCRIPT, "--arch", arch, "--bin", programs + "/bin", "--out", out});
        packageLog += r.Out + r.Err;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(out, ec))
            if (entry.path().extension() == ".msi")
                return entry.path().string();
        return {};
    }

    static void TearDownTestSuite()
    {
        if (!packageDir.empty())
            fs::remove_all(packageDir);
    }

    void SetUp() override
    {
        SwitchboxUnderWine::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(msi.empty()) << "tools/package-windows.sh made no installer:\n" << packageLog;
        drive = fs::path(Env("WINEPREFIX")) / "drive_c";
        installDir = drive / "Program Files" / kFolder;
        pathBefore = SystemPathValue();
        ASSERT_FALSE(pathBefore.empty()) << SystemPath();
    }

    void TearDown() override
    {
        // The prefix is shared with the other checks: nothing of the package stays in it.
        if (!installedMsi.empty())
            Msiexec({"/x", WindowsPath(installedMsi), "/qn"});
        for (const fs::path& planted : planted_)
            fs::remove(planted);
        if (!pathBefore.empty() && SystemPathValue() != pathBefore)
            Wine({"reg", "add", kEnvironmentKey, "/v", "PATH", "/t", "REG_EXPAND_SZ", "/d", pathBefore, "/f"});
        SwitchboxUnderWine::TearDown();
    }

    ProgramResult Wine(const Args& args, const std::vector<std::string>& env = {}) const
    {
        Args argv = {Env("WINE_RUN")};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess::Options options;
        options.Env = env;
        // Wine would make desktop entries on this machine for the package's shortcuts.
        options.Env.push_back("WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d");
        options.Dir = work;
        return RunProgram(argv, options);
    }

    int Msiexec(const Args& args)
    {
        Args argv = {"msiexec"};
        argv.insert(argv.end(), args.begin(), args.end());
        const int status = Wine(argv).ExitCode;
        if (status == 0)
            installedMsi = args.front() == "/i" ? FromWindowsPath(args.at(1)) : "";
        return status;
    }

    void Install(const std::string& features)
    {
        ASSERT_EQ(Msiexec({"/i", WindowsPath(msi), "/qn", "ADDLOCAL=" + features}), 0);
    }

    // A file of the test's own at `path`, removed again afterwards.
    void Plant(const fs::path& path, const std::string& text)
    {
        WriteFile(path, text);
        planted_.push_back(path);
    }

    // The package's Start menu folders, wherever the installer put them.
    std::vector<fs::path> MenuFolders() const
    {
        std::vector<fs::path> found;
        for (const fs::path& root : {drive / "ProgramData", drive / "users"}) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
                 it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->is_directory() && it->path().filename() == kFolder)
                    found.push_back(it->path());
        }
        return found;
    }

    static std::string FromWindowsPath(const std::string& path)
    {
        std::string out = path.substr(2);
        for (char& c : out)
            if (c == '\\')
                c = '/';
        return out;
    }

    std::string UninstallKey(const std::string& package = msi) const
    {
        return R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\)" + MsiProperty(package, "ProductCode");
    }

    std::string SystemPath() const { return Wine({"reg", "query", kEnvironmentKey, "/v", "PATH"}).Out; }
    std::string SystemPathValue() const
    {
        const std::string out = SystemPath();
        const std::string type = "REG_EXPAND_SZ    ";
        const std::size_t at = out.find(type);
        if (at == std::string::npos)
            return {};
        std::string value = out.substr(at + type.size());
        value.erase(value.find_first_of("\r\n") == std::string::npos ? value.size() : value.find_first_of("\r\n"));
        return value;
    }

    static inline std::string packageDir;
    static inline std::string packageLog;
    static inline std::string msi;
    static inline std::string msi32;
    fs::path drive;
    fs::path installDir;
    std::string pathBefore;
    std::string installedMsi;

private:
    std::vector<fs::path> planted_;
};

TEST_F(InstallerUnderWine, installedProgramsRunAndRemovalLeavesNothing)
{
    Install("Programs,SimulatedDriver,KrtioOnPath");
    for (const char* file : {"settings.exe", "switchbox.exe", "cardguide.exe", "krtio.exe", "CARDDRV.dll",
                             "cardsim.exe", "README.txt", "LICENSES.txt"})
        EXPECT_TRUE(fs::exists(installDir / file)) << file;
    const std::vector<fs::path> menus = MenuFolders();
    ASSERT_EQ(menus.size(), 1u);
    for (const char* entry :
         {"PCIe-KRT Settings", "PCIe-KRT Switchbox", "PCIe-KRT Card Guide", "PCIe-KRT Licences", "PCIe-KRT Read Me"})
        EXPECT_TRUE(fs::exists(menus.front() / (std::string(entry) + ".lnk"))) << entry;

    const std::string uninstall = Wine({"reg", "query", UninstallKey()}).Out;
    EXPECT_NE(uninstall.find("Publisher    REG_SZ    Talvo"), std::string::npos) << uninstall;
    EXPECT_NE(uninstall.find("DisplayVersion    REG_SZ    " + MsiProperty(msi, "ProductVersion")), std::string::npos)
        << uninstall;
    EXPECT_NE(SystemPath().find(kInstalledWindowsDir), std::string::npos) << SystemPath();

    // The switchbox does not start without a driver: its window shows that it found the
    // simulated one beside it.
    const pid_t switchbox = display->LaunchCommand({Env("WINE_RUN"), (installDir / "switchbox.exe").string()}, simEnv);
    ASSERT_GT(switchbox, 0);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !display->ClientOf(kSwitchboxTitle).isEmpty(); }, kDeadline))
        << "the installed switchbox.exe did not start";
    // Closed before the removal, which would otherwise leave the file in use behind.
    kill(switchbox, SIGKILL);
    waitpid(switchbox, nullptr, 0);
    // krtio by its installed path and by the PATH entry (a new process reads it from the
    // registry), on the test's simulated card.
    const ProgramResult byPath = Wine({(installDir / "krtio.exe").string(), "list"}, simEnv);
    EXPECT_EQ(byPath.ExitCode, 0) << byPath.Err;
    EXPECT_EQ(byPath.Out, "0 0x0FD0 24 E2E 24\n");
    const ProgramResult onPath = Wine({"cmd", "/c", "krtio", "get", "0", "--outputs", "--hex"}, simEnv);
    EXPECT_EQ(onPath.ExitCode, 0) << onPath.Err;
    EXPECT_EQ(onPath.Out, "0x00000A\n");
    const ProgramResult cardsim = Wine({(installDir / "cardsim.exe").string(), "outputs", "0"}, simEnv);
    EXPECT_EQ(cardsim.Out.substr(0, 10), "0xFF00000A");

    ASSERT_EQ(Msiexec({"/x", WindowsPath(msi), "/qn"}), 0);
    EXPECT_FALSE(fs::exists(installDir)) << "left behind in Program Files";
    EXPECT_TRUE(MenuFolders().empty()) << MenuFolders().front();
    EXPECT_NE(Wine({"reg", "query", UninstallKey()}).ExitCode, 0) << "the uninstall entry stayed";
    EXPECT_NE(Wine({"reg", "query", R"(HKLM\Software\Talvo)"}).ExitCode, 0) << "the product's registry key stayed";
    EXPECT_EQ(SystemPath().find(kInstalledWindowsDir), std::string::npos) << SystemPath();
}

TEST_F(InstallerUnderWine, withoutOptionsOnlyTheProgramsAreInstalled)
{
    ASSERT_EQ(Msiexec({"/i", WindowsPath(msi), "/qn"}), 0);
    EXPECT_TRUE(fs::exists(installDir / "switchbox.exe"));
    EXPECT_TRUE(fs::exists(installDir / "krtio.exe"));
    EXPECT_FALSE(fs::exists(installDir / "CARDDRV.dll"));
    EXPECT_FALSE(fs::exists(installDir / "cardsim.exe"));
    EXPECT_EQ(SystemPathValue(), pathBefore);
    const ProgramResult krtio = Wine({(installDir / "krtio.exe").string(), "list"}, simEnv);
    EXPECT_EQ(krtio.ExitCode, 1);
    EXPECT_EQ(krtio.Err, "krtio: driver library CARDDRV.dll not found\n");
}

struct OtherDriverCase {
    const char* Name;
    bool InSystemFolder; // else beside the programs, in the installation folder
};

TEST_F(InstallerUnderWine, theSimulatedDriverNeverTakesTheRealOnesPlace)
{
    const OtherDriverCase cases[] = {{"inTheSystemFolder", true}, {"besideThePrograms", false}};
    for (const OtherDriverCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path other =
            c.InSystemFolder ? drive / "windows" / "system32" / "CARDDRV.dll" : installDir / "CARDDRV.dll";
        Plant(other, "the card maker's driver");
        Install("Programs,SimulatedDriver");
        EXPECT_TRUE(fs::exists(installDir / "cardsim.exe"));
        EXPECT_EQ(fs::exists(installDir / "CARDDRV.dll"), !c.InSystemFolder) << "a simulated driver would shadow it";
        EXPECT_EQ(ReadFile(other), "the card maker's driver");

        ASSERT_EQ(Msiexec({"/x", WindowsPath(msi), "/qn"}), 0);
        EXPECT_EQ(ReadFile(other), "the card maker's driver") << "removal took the other driver";
        fs::remove(other);
        fs::remove_all(installDir);
    }
}

TEST_F(InstallerUnderWine, aNewerPackageReplacesTheInstalledOne)
{
    // The same package as a later version: another product and package code, the version
    // in the upgrade rule.
    const std::string newer = work + "/newer.msi";
    fs::copy_file(msi, newer);
    const std::string upgradeCode = MsiProperty(msi, "UpgradeCode");
    for (const std::string& sql :
         {std::string("UPDATE `Property` SET `Value` = '99.0.0' WHERE `Property` = 'ProductVersion'"),
          std::string("UPDATE `Property` SET `Value` = '{0C7E1DDB-5D8B-4E33-9C5E-7A3D0E5B2F10}' WHERE `Property` = "
                      "'ProductCode'"),
          std::string("DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"),
          "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('" +
              upgradeCode + "', '99.0.0', 513, 'WIX_UPGRADE_DETECTED')"}) {
        const ProgramResult r = RunProgram({"msibuild", newer, "-q", sql});
        ASSERT_EQ(r.ExitCode, 0) << sql << "\n" << r.Err;
    }
    ASSERT_EQ(RunProgram({"msibuild", newer, "-s", "PCIe-KRT Utilities 99.0.0", "Talvo", "x64;1033",
                          "{6F1D3C2B-8A4E-4B7C-9D2A-1E5F7C3B9A44}"})
                  .ExitCode,
              0);

    Install("Programs,SimulatedDriver");
    const std::string olderKey = UninstallKey();
    // The simulated driver found beside the programs is the older package's own, so the
    // newer one installs it again. (Windows carries the chosen features over by itself,
    // the upgrade rule's MigrateFeatures; Wine's installer does not, so they are named.)
    ASSERT_EQ(Msiexec({"/i", WindowsPath(newer), "/qn", "ADDLOCAL=Programs,SimulatedDriver"}), 0);
    EXPECT_NE(Wine({"reg", "query", olderKey}).ExitCode, 0) << "the older version is still installed";
    const std::string newerKey = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\)"
                                 "{0C7E1DDB-5D8B-4E33-9C5E-7A3D0E5B2F10}";
    EXPECT_NE(Wine({"reg", "query", newerKey}).Out.find("DisplayVersion    REG_SZ    99.0.0"), std::string::npos);
    EXPECT_TRUE(fs::exists(installDir / "CARDDRV.dll"));
    EXPECT_TRUE(fs::exists(installDir / "settings.exe"));

    ASSERT_EQ(Msiexec({"/x", WindowsPath(newer), "/qn"}), 0);
    EXPECT_FALSE(fs::exists(installDir));
}

// The build for the card maker's 32-bit driver, from the 32-bit package.
TEST_F(InstallerUnderWine, the32BitPackageInstallsThe32BitPrograms)
{
    if (Env("WINDOWS_PROGRAMS_I686").empty())
        GTEST_SKIP() << "no 32-bit build (WINDOWS_PROGRAMS_I686)";
    ASSERT_FALSE(msi32.empty()) << "tools/package-windows.sh --arch i686 made no installer:\n" << packageLog;
    const fs::path dir32 = drive / "Program Files (x86)" / kFolder;
    ASSERT_EQ(Msiexec({"/i", WindowsPath(msi32), "/qn", "ADDLOCAL=Programs,SimulatedDriver"}), 0);
    EXPECT_FALSE(fs::exists(installDir));
    for (const char* file : {"settings.exe", "switchbox.exe", "krtio.exe", "CARDDRV.dll", "cardsim.exe"})
        EXPECT_TRUE(fs::exists(dir32 / file)) << file;
    const ProgramResult krtio = Wine({(dir32 / "krtio.exe").string(), "list"}, simEnv);
    EXPECT_EQ(krtio.ExitCode, 0) << krtio.Err;
    EXPECT_EQ(krtio.Out, "0 0x0FD0 24 E2E 24\n");
    // Add or Remove Programs lists it whichever registry view the installer wrote it to.
    const std::string key = UninstallKey(msi32);
    const std::string uninstall = Wine({"reg", "query", key}).Out + Wine({"reg", "query", key, "/reg:32"}).Out;
    EXPECT_NE(uninstall.find("Publisher    REG_SZ    Talvo"), std::string::npos) << uninstall;

    ASSERT_EQ(Msiexec({"/x", WindowsPath(msi32), "/qn"}), 0);
    EXPECT_FALSE(fs::exists(dir32));
    EXPECT_TRUE(MenuFolders().empty());
}

} // namespace
