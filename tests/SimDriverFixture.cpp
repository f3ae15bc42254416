/*
 * Loads the simulated driver with dlopen, runs shell commands for the tests, and prepares the
 * files and directories that the state-file checks need. Tests reach the library through one
 * process-wide table of function pointers, while SetUp and UseConfig end in a rescan so that the
 * library takes up the current test's setup. Query wraps the name call with a guard pattern, and
 * UntouchedFrom later looks for bytes that lost it.
 */
#include "tests/SimDriverFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The table is filled on the first call and shared from then on; the handle is never closed here,
// so the pointers stay valid until the process ends.
const DriverExports& Driver()
{
    static const DriverExports d = [] {
        DriverExports r;
        r.handle = ::dlopen(SIMDRV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        // With no handle every function pointer stays null, which is why SetUp asserts the handle
        // before it rescans.
        if (r.handle == nullptr)
            return r;
        r.getNumCards = r.Bind<CardDrvGetNumCardsFn>("GetNumCards");
        r.queryCardInfo = r.Bind<CardDrvQueryCardInfoFn>("QueryCardInfo");
        r.inL = r.Bind<CardDrvRelInPortLFn>("RelInPortL");
        r.outL = r.Bind<CardDrvRelOutPortLFn>("RelOutPortL");
        r.inB = r.Bind<decltype(&::RelInPortB)>("RelInPortB");
        r.outB = r.Bind<decltype(&::RelOutPortB)>("RelOutPortB");
        r.inW = r.Bind<decltype(&::RelInPort)>("RelInPort");
        r.outW = r.Bind<decltype(&::RelOutPort)>("RelOutPort");
        r.inD = r.Bind<decltype(&::RelInPortDWord)>("RelInPortDWord");
        r.outD = r.Bind<decltype(&::RelOutPortDWord)>("RelOutPortDWord");
        return r;
    }();
    return d;
}

CommandResult RunCommand(const std::string& command)
{
    CommandResult r;
    // The redirection binds to the last command of the line only: in "a; b" the stderr of a is not
    // collected.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr)
        return r;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int status = ::pclose(p);
    // A shell ended by a signal has no exit code and yields -1, the same value as a failed popen.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

CommandResult RunCardsim(const std::string& args) { return RunCommand(std::string(SIMDRV_CARDSIM_PATH) + " " + args); }

bool NameQuery::UntouchedFrom(std::size_t from) const
{
    return std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(from), buf.end(),
                       [](unsigned char c) { return c == kGuard; });
}

NameQuery Query(std::int32_t card, std::uint32_t capacity)
{
    NameQuery q;
    q.buf.fill(kGuard);
    // size goes in as the capacity the caller claims, which may exceed or undercut the real
    // buffer, and comes back as whatever the driver reports.
    q.size = capacity;
    q.result = Driver().queryCardInfo(card, &q.deviceId, nullptr, &q.size, reinterpret_cast<char*>(q.buf.data()));
    return q;
}

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<UnsafeStateCase> UnsafeStateCases(const fs::path& dir)
{
    const std::string foreign = "not a state file";
    // 288 bytes, the size of a genuine state file, so only the contents can give it away.
    const std::string junk(32 + 16 * 16, 'x');
    return {
        {"state file is a symlink",
         [dir] {
             // An empty target is what a following open would happily initialise.
             WriteFile(dir / "victim", "");
             fs::create_symlink(dir / "victim", dir / "link-state");
             return dir / "link-state";
         },
         [dir](const fs::path&) { EXPECT_EQ(fs::file_size(dir / "victim"), 0u); }},
        {"state file is a dangling symlink",
         [dir] {
             // An open that follows the link and creates its target would bring planted into
             // being.
             fs::create_symlink(dir / "planted", dir / "dangling-state");
             return dir / "dangling-state";
         },
         [dir](const fs::path&) { EXPECT_FALSE(fs::exists(dir / "planted")); }},
        {"directory is world-writable",
         [dir] {
             fs::create_directory(dir / "open");
             fs::permissions(dir / "open", fs::perms::all);
             return dir / "open" / "state";
         },
         [](const fs::path& p) { EXPECT_FALSE(fs::exists(p)); }},
        {"directory is group-writable",
         [dir] {
             fs::create_directory(dir / "group");
             // Set explicitly because the umask may strip group write from a new directory.
             fs::permissions(dir / "group", fs::perms::owner_all | fs::perms::group_write);
             return dir / "group" / "state";
         },
         [](const fs::path& p) { EXPECT_FALSE(fs::exists(p)); }},
        {"directory is a symlink",
         [dir] {
             fs::create_directory(dir / "real");
             fs::permissions(dir / "real", fs::perms::owner_all);
             fs::create_directory_symlink(dir / "real", dir / "dirlink");
             return dir / "dirlink" / "state";
         },
         [dir](const fs::path&) { EXPECT_FALSE(fs::exists(dir / "real" / "state")); }},
        {"file of the wrong size",
         [dir, foreign] {
             WriteFile(dir / "small", foreign);
             return dir / "small";
         },
         [foreign](const fs::path& p) { EXPECT_EQ(ReadFile(p), foreign); }},
        {"state file is a FIFO",
         [dir] {
             ::mkfifo((dir / "fifo-state").c_str(), 0600);
             return dir / "fifo-state";
         },
         [](const fs::path& p) { EXPECT_TRUE(fs::is_fifo(p)); }},
        {"right size, wrong contents",
         [dir, junk] {
             WriteFile(dir / "junk", junk);
             return dir / "junk";
         },
         [junk](const fs::path& p) { EXPECT_EQ(ReadFile(p), junk); }},
    };
}

void SimDriverFixture::SetUp()
{
    ASSERT_NE(Driver().handle, nullptr) << ::dlerror();
    ASSERT_EQ(Rescan(), 2);
}

std::int32_t SimDriverFixture::UseConfig(const std::string& text, const std::string& fileName)
{
    Cards.Configure(text, fileName);
    return Rescan();
}
