// The simulated driver library, loaded with dlopen() as a program binding its
// exports by name would, plus the cardsim tool that shares its state file.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "carddrv/CardDriver.h"
#include "simdrv/SimDriverExports.h"

namespace fs = std::filesystem;

namespace {

// Exercises the driver library through pointers looked up at run time and checks its answers
// against the cardsim program, which works on the same state file. The fixture gives each test a
// temporary directory, points the environment there and rescans, so configuration reaches the
// library through environment variables and a GetNumCards call. Tests then write registers on one
// side and read them on the other, or feed in odd configs, paths and indices and check that
// nothing else changed. A changed variable has no effect on the library until the next rescan. The
// set below is the full list of names the library may export.
const std::set<std::string> kDriverExports = {"GetNumCards",
                                              "QueryCardInfo",
                                              "RelInPortL",
                                              "RelOutPortL",
                                              "QueryBARBase",
                                              "WaitForIRQ",
                                              "COSWaitForIRQ",
                                              "WDGHandleIRQ",
                                              "AbortRequest",
                                              "CloseCard",
                                              "WDGInit",
                                              "WDGSetTimeout",
                                              "WDGSetResetDuration",
                                              "WDGPet",
                                              "WDGReadTemp",
                                              "WDGReadStatus",
                                              "WDGStart",
                                              "WDGStop",
                                              "EmergencyReboot",
                                              "InPortB",
                                              "OutPortB",
                                              "InPort",
                                              "OutPort",
                                              "InPortL",
                                              "OutPortL",
                                              "InPortDWord",
                                              "OutPortDWord",
                                              "RelInPortB",
                                              "RelOutPortB",
                                              "RelInPort",
                                              "RelOutPort",
                                              "RelInPortDWord",
                                              "RelOutPortDWord"};

// Holds the library handle and one pointer per bound entry point. The decltype members take their
// signatures from the header without calling anything, so these tests reach the functions through
// dlsym alone. A pointer stays null when its name is not found.
struct Driver {
    void* handle = nullptr;
    // The cast checks nothing, so Fn has to match the real signature of the export called name. A
    // missing symbol gives a null pointer, which must not be called.
    template <typename Fn>
    Fn bind(const char* name) const
    {
        return reinterpret_cast<Fn>(::dlsym(handle, name));
    }
    CardDrvGetNumCardsFn getNumCards = nullptr;
    CardDrvQueryCardInfoFn queryCardInfo = nullptr;
    CardDrvRelInPortLFn inL = nullptr;
    CardDrvRelOutPortLFn outL = nullptr;
    decltype(&::RelInPortB) inB = nullptr;
    decltype(&::RelOutPortB) outB = nullptr;
    decltype(&::RelInPort) inW = nullptr;
    decltype(&::RelOutPort) outW = nullptr;
    decltype(&::RelInPortDWord) inD = nullptr;
    decltype(&::RelOutPortDWord) outD = nullptr;
};

// Loaded once per test binary; the library re-reads its setup on every
// GetNumCards call, which is how each test gets a fresh configuration.
const Driver& driver()
{
    // A function-local static is initialised once, on the first call. The handle is never closed,
    // so the pointers stay valid until the process ends, but state inside the library also carries
    // over from test to test.
    static const Driver d = [] {
        Driver r;
        // RTLD_LOCAL keeps the library's symbols out of global lookup, so they are reached only
        // through this handle.
        r.handle = ::dlopen(SIMDRV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        // After a failed load every pointer is still null, so callers must look at handle before
        // using any of them, as SetUp does.
        if (r.handle == nullptr)
            return r;
        r.getNumCards = r.bind<CardDrvGetNumCardsFn>("GetNumCards");
        r.queryCardInfo = r.bind<CardDrvQueryCardInfoFn>("QueryCardInfo");
        r.inL = r.bind<CardDrvRelInPortLFn>("RelInPortL");
        r.outL = r.bind<CardDrvRelOutPortLFn>("RelOutPortL");
        r.inB = r.bind<decltype(&::RelInPortB)>("RelInPortB");
        r.outB = r.bind<decltype(&::RelOutPortB)>("RelOutPortB");
        r.inW = r.bind<decltype(&::RelInPort)>("RelInPort");
        r.outW = r.bind<decltype(&::RelOutPort)>("RelOutPort");
        r.inD = r.bind<decltype(&::RelInPortDWord)>("RelInPortDWord");
        r.outD = r.bind<decltype(&::RelOutPortDWord)>("RelOutPortDWord");
        return r;
    }();
    return d;
}

struct CommandResult {
    // Stays -1 when the command could not be started or the shell did not exit normally, so it
    // never looks like success.
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs the command through the shell, so the text is subject to shell quoting and the child
// inherits the environment the test has set. The added redirection applies to the last command of
// a pipeline or && chain, not to the whole chain.
CommandResult run(const std::string& command)
{
    CommandResult r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr)
        return r;
    char buf[4096];
    std::size_t n = 0;
    // Reading to end of file before pclose keeps a child with much output from blocking on a full
    // pipe.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int status = ::pclose(p);
    // pclose returns a wait status, not an exit code, so it has to be decoded first.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The tool inherits CARDDRV_SIM_CONFIG and CARDDRV_SIM_STATE from this process, which is how both
// sides end up on the same files. Empty args run it with no arguments.
CommandResult cardsim(const std::string& args) { return run(std::string(SIMDRV_CARDSIM_PATH) + " " + args); }

// Not zero, so a stray terminator or zero fill from the library shows up as a change.
constexpr unsigned char kGuard = 0xA5;

// A 256-byte name buffer followed by guard bytes, all pre-filled.
struct NameQuery {
    int32_t result = 0;
    // A recognisable start value: it tells a query that left the ID alone from one that stored 0.
    uint32_t deviceId = 0xDEADBEEF;
    // Goes in as the buffer capacity and comes back as the size the library reports, which need
    // not be the number of bytes written.
    uint32_t size = 0;
    // The 64 extra bytes leave room for a caller that overstates its capacity: 256 + 64 = 320, so
    // a claim of 300 still lies inside the array.
    std::array<unsigned char, CARDDRV_NAME_CAPACITY + 64> buf{};

    // Bytes from `from` to the end of the guard area are untouched.
    bool untouchedFrom(std::size_t from) const
    {
        // from must not exceed the size of buf. With from = 0 the check means that nothing at all
        // was written.
        return std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(from), buf.end(),
                           [](unsigned char c) { return c == kGuard; });
    }
    // Reads up to the first zero byte, so it may only be used when the name was terminated; the
    // guard bytes contain no zero to stop it.
    std::string name() const { return std::string(reinterpret_cast<const char*>(buf.data())); }
};

// Fills the buffer with guard bytes before the call, so whatever differs afterwards was written by
// the library. capacity is passed on unchanged, even when it is 0 or larger than the name area.
NameQuery query(int32_t card, uint32_t capacity = CARDDRV_NAME_CAPACITY)
{
    NameQuery q;
    q.buf.fill(kGuard);
    q.size = capacity;
    q.result = driver().queryCardInfo(card, &q.deviceId, nullptr, &q.size, reinterpret_cast<char*>(q.buf.data()));
    return q;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before the function returns. Existing contents are replaced.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Gives each test its own directory, state file and scan, and puts the environment back
// afterwards. The library stays loaded, so the rescan in SetUp is what detaches a test from the
// configuration of the one before.
class SimDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: with a failed load getNumCards is null and the rescan below would
        // call it.
        ASSERT_NE(driver().handle, nullptr) << ::dlerror();
        char tmpl[] = "/tmp/simdrv-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable array. It creates the
        // directory with mode 0700, which matters because the library refuses a state file in a
        // group- or world-writable directory.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The old values must be saved before the calls below change them.
        saveEnv("CARDDRV_SIM_CONFIG");
        saveEnv("CARDDRV_SIM_STATE");
        saveEnv("XDG_RUNTIME_DIR");
        ::unsetenv("CARDDRV_SIM_CONFIG");
        ::setenv("CARDDRV_SIM_STATE", statePath().c_str(), 1);
        // With no config variable set, the library falls back to its built-in pair of cards; the
        // tests rely on this starting point.
        ASSERT_EQ(rescan(), 2);
    }

    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp. If that happened before the variables
        // were saved, the list is empty and the environment is left alone.
        for (const auto& [name, value] : savedEnv_) {
            // A variable that was set to an empty string is set again, while one that was absent
            // is removed.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(dir_, ec);
    }

    fs::path statePath() const { return dir_ / "state"; }

    // Makes the library read its environment, config and state path again. The result is the
    // reported count, which a config can make zero, negative or larger than the number of cards.
    static int32_t rescan() { return driver().getNumCards(); }

    // Points the library at a config with `text` and rescans.
    int32_t useConfig(const std::string& text, const std::string& file = "cards.conf")
    {
        // The file must be complete before the rescan reads it. The state path does not change
        // here, so settings that apply only when a state file is created need a new
        // CARDDRV_SIM_STATE first.
        writeFile(dir_ / file, text);
        ::setenv("CARDDRV_SIM_CONFIG", (dir_ / file).c_str(), 1);
        return rescan();
    }

    fs::path dir_;

private:
    void saveEnv(const char* name)
    {
        // Copied into a string because a later setenv or unsetenv may invalidate the pointer
        // getenv returned.
        const char* v = std::getenv(name);
        savedEnv_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

// Compares the dynamic symbol table with the expected set in both directions: a missing entry
// point fails the test, and so does an internal helper that became visible.
TEST(SimDriverLibrary, ExportsExactlyTheDriversEntryPoints)
{
    const CommandResult nm = run(std::string("nm -D --defined-only --format=just-symbols ") + SIMDRV_LIBRARY_PATH);
    ASSERT_EQ(nm.exitCode, 0) << nm.output;
    std::set<std::string> exported;
    std::istringstream lines(nm.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            exported.insert(line);
    }
    EXPECT_EQ(exported, kDriverExports);

    // dlopen counts references, so closing this handle does not invalidate the one driver() keeps.
    void* h = ::dlopen(SIMDRV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << ::dlerror();
    for (const auto& name : kDriverExports)
        EXPECT_NE(::dlsym(h, name.c_str()), nullptr) << name;
    ::dlclose(h);
}

TEST_F(SimDriver, DefaultsToA24AndA12ChannelCard)
{
    const NameQuery c0 = query(0);
    EXPECT_NE(c0.result, 0);
    EXPECT_EQ(c0.deviceId, carddrv::kDeviceId24);
    EXPECT_EQ(c0.name(), "PCIe-KRT-24 (simulated)");
    // The size includes the terminator: the 23 characters of the name give 24.
    EXPECT_EQ(c0.size, c0.name().size() + 1);

    const NameQuery c1 = query(1);
    EXPECT_NE(c1.result, 0);
    EXPECT_EQ(c1.deviceId, carddrv::kDeviceId12);
    EXPECT_EQ(c1.name(), "PCIe-KRT-12 (simulated)");
    EXPECT_TRUE(c1.untouchedFrom(CARDDRV_NAME_CAPACITY));
}

TEST_F(SimDriver, ReportedCountOverridesTheCardList)
{
    const std::string twoCards = "card 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n";
    // The count line replaces the number reported, even though two cards are listed.
    EXPECT_EQ(useConfig("count 0\n" + twoCards), 0);
    EXPECT_EQ(useConfig("count -3\n" + twoCards), -3);

    // More reported than configured: the missing indices fail, the real ones work.
    EXPECT_EQ(useConfig("count 5\n" + twoCards), 5);
    EXPECT_NE(query(1).result, 0);
    for (int32_t card : {2, 3, 4}) {
        const NameQuery q = query(card);
        EXPECT_EQ(q.result, 0) << card;
        // A failed query must leave the whole buffer alone, not just return 0.
        EXPECT_TRUE(q.untouchedFrom(0)) << card;
        EXPECT_EQ(driver().outL(card, CARDDRV_REG_OUTPUTS, 1), 0u);
        EXPECT_EQ(driver().inL(card, CARDDRV_REG_OUTPUTS), 0u);
    }
}

TEST_F(SimDriver, QueryFailsPerCardAndAnyDeviceIdIsReported)
{
    // A card whose query fails still counts, so the cards after it keep their indices.
    ASSERT_EQ(useConfig("card 0x0FD0 \"Broken\" query-fails\n"
                        "card 0x1234 \"Stranger\"\n"
                        "card 0 \"Zero\"\n"),
              3);
    const NameQuery broken = query(0);
    EXPECT_EQ(broken.result, 0);
    EXPECT_TRUE(broken.untouchedFrom(0));

    const NameQuery stranger = query(1);
    EXPECT_NE(stranger.result, 0);
    EXPECT_EQ(stranger.deviceId, 0x1234u);
    EXPECT_EQ(stranger.name(), "Stranger");
    // The field started as 0xDEADBEEF, so reading 0 proves that the library stored the configured
    // ID.
    EXPECT_EQ(query(2).deviceId, 0u);
}

TEST_F(SimDriver, NameNeverOverrunsTheCallersBuffer)
{
    // 255 characters plus the terminator fill the 256-byte name area exactly.
    const std::string longName(255, 'n');
    struct Case {
        const char* what;
        std::string config;
        uint32_t capacity;
        // Kept apart from the bytes written: with capacity 10 the long name is cut to 9 characters
        // and a terminator, yet the size still reads 255 + 1 = 256.
        uint32_t reportedSize;
        std::string expectedPrefix; // bytes expected at the start of the buffer
        bool terminated;
    };
    const std::vector<Case> cases = {
        {"size reported as 0", "card 0x0FD0 \"Short\" name-size=0", 256, 0, "Short", true},
        {"size reported as 300", "card 0x0FD0 \"" + longName + "\" name-size=300", 256, 300, longName, true},
        {"unterminated name", "card 0x0FD0 \"Short\" unterminated", 256, 256, "Short", false},
        {"caller claims more than 256", "card 0x0FD0 \"Short\" unterminated", 300, 256, "Short", false},
        {"small caller buffer truncates", "card 0x0FD0 \"" + longName + "\"", 10, 256, std::string(9, 'n'), true},
        {"zero capacity writes nothing", "card 0x0FD0 \"Short\"", 0, 6, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(useConfig(c.config), 1);
        const NameQuery q = query(0, c.capacity);
        ASSERT_NE(q.result, 0);
        EXPECT_EQ(q.size, c.reportedSize);
        // A claimed capacity of 300 is capped at 256, so bytes from 256 on must still hold the
        // guard value. For capacity 10 the guard must be intact from byte 10.
        const std::size_t limit = std::min<uint32_t>(c.capacity, CARDDRV_NAME_CAPACITY);
        EXPECT_TRUE(q.untouchedFrom(limit));
        // Compares raw bytes because name() would run past the array when there is no terminator.
        EXPECT_EQ(std::string(q.buf.begin(), q.buf.begin() + static_cast<std::ptrdiff_t>(c.expectedPrefix.size())),
                  c.expectedPrefix);
        if (c.terminated) {
            EXPECT_EQ(q.buf[c.expectedPrefix.size()], 0);
        } else if (limit > 0) {
            // The guard bytes are not zero, so a zero found here can only come from the library.
            // With zero capacity there is nothing to inspect.
            EXPECT_TRUE(std::none_of(q.buf.begin(), q.buf.begin() + static_cast<std::ptrdiff_t>(limit),
                                     [](unsigned char ch) { return ch == 0; }));
        }
    }
}

TEST_F(SimDriver, MalformedConfigMeansNoCardsAndOneLineOnStderr)
{
    std::string seventeen;
    // One more than the 16 cards the state file has room for.
    for (int i = 0; i < 17; ++i)
        seventeen += "card 0x0FD0 \"C\"\n";
    // One bad line discards the whole config: in the unknown keyword case a valid card comes
    // before it and must still not appear.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"unclosed quote", "card 0x0FD0 \"Open\n"},
        {"bad device id", "card 0xZZ \"A\"\n"},
        {"missing name", "card 0x0FD0\n"},
        {"unknown option", "card 0x0FD0 \"A\" sparkles\n"},
        {"negative name size", "card 0x0FD0 \"A\" name-size=-1\n"},
        {"unknown keyword", "# fine\ncard 0x0FD0 \"A\"\nfrobnicate\n"},
        {"count without number", "count\n"},
        {"count twice", "count 1\ncount 2\n"},
        {"name too long", "card 0x0FD0 \"" + std::string(256, 'n') + "\"\n"},
        {"too many cards", seventeen},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ::testing::internal::CaptureStderr();
        // The bad text goes into its own file, so the path in the message can be told from that of
        // the good config written later.
        EXPECT_EQ(useConfig(text, "bad.conf"), 0);
        EXPECT_EQ(query(0).result, 0);
        EXPECT_EQ(driver().inL(0, CARDDRV_REG_OUTPUTS), 0u);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // One newline covers the scan, the query and the register read together, so the later
        // calls must not report the problem again.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find((dir_ / "bad.conf").string() + ": line "), std::string::npos) << err;
        // A good config afterwards brings the cards back.
        EXPECT_EQ(useConfig("card 0x0FC0 \"Good\"\n"), 1);
    }

    ::testing::internal::CaptureStderr();
    ::setenv("CARDDRV_SIM_CONFIG", (dir_ / "missing.conf").c_str(), 1);
    // A config that is named but missing means no cards; the library does not fall back to the
    // default pair.
    EXPECT_EQ(rescan(), 0);
    EXPECT_EQ(rescan(), 0); // the same problem is not repeated
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("missing.conf"), std::string::npos) << err;
}

TEST_F(SimDriver, RegistersAreSharedWithCardsim)
{
    EXPECT_EQ(driver().outL(0, CARDDRV_REG_OUTPUTS, 0x00A5A5A5), 1u);
    CommandResult r = cardsim("outputs 0");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "0x00A5A5A5\n");

    ASSERT_EQ(cardsim("set-input 1 11 1").exitCode, 0);
    // Input 11 is bit 11, and 1 << 11 is 0x800.
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0x800u);
    // The tool reads this value as hex without a 0x prefix. Clearing input 4 then removes bit 4
    // (0x10), which turns 0x123456 into 0x123446.
    ASSERT_EQ(cardsim("inputs 0 123456").exitCode, 0);
    ASSERT_EQ(cardsim("set-input 0 4 0").exitCode, 0);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_INPUTS), 0x123446u);
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_OUTPUTS), 0u); // cards don't bleed into each other

    r = cardsim("show");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("\"PCIe-KRT-24 (simulated)\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("outputs  10100101 10100101 10100101  0x00A5A5A5"), std::string::npos) << r.output;
    // Channels are printed lowest first, so bit 11 of the 12-channel card is the last digit on the
    // right.
    EXPECT_NE(r.output.find("inputs   00000000 0001  0x00000800"), std::string::npos) << r.output;

    // Rescanning must not clobber what a running program wrote.
    EXPECT_EQ(rescan(), 2);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_OUTPUTS), 0x00A5A5A5u);

    // A state file removed behind the library's back is recreated at the next scan.
    fs::remove(statePath());
    EXPECT_EQ(rescan(), 2);
    driver().outL(1, CARDDRV_REG_OUTPUTS, 0x0F0);
    // Shows that both sides use the recreated file; a library still holding the removed one would
    // write where cardsim cannot see it.
    EXPECT_EQ(cardsim("outputs 1").output, "0x000000F0\n");
}

TEST_F(SimDriver, LoopbackCopiesOutputWritesToInputs)
{
    // Loopback is off to begin with, so this write must not reach the inputs.
    driver().outL(1, CARDDRV_REG_OUTPUTS, 0x5);
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0u);

    ASSERT_EQ(cardsim("loopback on").exitCode, 0);
    driver().outL(1, CARDDRV_REG_OUTPUTS, 0xABC);
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0xABCu);
    // Byte 1 of 0xABC is 0x0A; replacing it with 0x0F gives 0xFBC, and all of that value appears
    // on the inputs, not just the byte written.
    driver().outB(1, 1, 0x0F); // narrow writes loop back the whole register
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0xFBCu);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_INPUTS), 0u);

    ASSERT_EQ(cardsim("loopback off").exitCode, 0);
    driver().outL(1, CARDDRV_REG_OUTPUTS, 0x1);
    // Turning loopback off leaves the inputs as they were last copied, so they stay at 0xFBC and
    // do not follow the 0x1.
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0xFBCu);

    // A config can start with loopback on (it applies when the state file is created).
    ::setenv("CARDDRV_SIM_STATE", (dir_ / "other").c_str(), 1);
    ASSERT_EQ(useConfig("loopback on\ncard 0x0FD0 \"A\"\n"), 1);
    driver().outL(0, CARDDRV_REG_OUTPUTS, 0x42);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_INPUTS), 0x42u);
}

TEST_F(SimDriver, InitialRegistersComeFromConfigAndResetRestoresThem)
{
    ::setenv("CARDDRV_SIM_STATE", (dir_ / "fresh").c_str(), 1);
    // The new state path is needed because SetUp has already created a file, and a rescan keeps
    // the registers of an existing one.
    ASSERT_EQ(useConfig("card 0x0FD0 \"A\" outputs=0xF00F inputs=3\ncard 0x0FC0 \"B\"\n"), 2);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_OUTPUTS), 0xF00Fu);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_INPUTS), 3u);

    driver().outL(0, CARDDRV_REG_OUTPUTS, 0);
    driver().outL(1, CARDDRV_REG_OUTPUTS, 0x7);
    ASSERT_EQ(cardsim("loopback on").exitCode, 0);
    // Card 0 returns to its configured 0xF00F. Card 1 has no initial values in the config, so its
    // outputs return to 0.
    ASSERT_EQ(cardsim("reset").exitCode, 0);
    EXPECT_EQ(driver().inL(0, CARDDRV_REG_OUTPUTS), 0xF00Fu);
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_OUTPUTS), 0u);
    driver().outL(1, CARDDRV_REG_OUTPUTS, 0x1);
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0u) << "reset turns loopback off again";
}

TEST_F(SimDriver, NarrowAndWideAccessesHitTheSameRegisterFile)
{
    const Driver& d = driver();
    EXPECT_EQ(d.outL(0, 0, 0x11223344), 1u);
    // Bytes are in little-endian order: offset 0 holds the lowest byte, 0x44, and offset 3 the
    // highest, 0x11. The 16-bit read at offset 2 therefore gives 0x1122.
    EXPECT_EQ(d.inB(0, 0), 0x44u);
    EXPECT_EQ(d.inB(0, 3), 0x11u);
    EXPECT_EQ(d.inW(0, 2), 0x1122u);
    EXPECT_EQ(d.inD(0, 0), 0x11223344u);

    // Only 0xAB lands in byte 2; if the 0xFF were stored as well it would overwrite the 0x11 in
    // byte 3.
    EXPECT_EQ(d.outB(0, 2, 0xFFAB), 1u); // only the low byte is stored
    EXPECT_EQ(d.inL(0, 0), 0x11AB3344u);
    // Offset 6 is the upper half of the 32-bit word at offset 4, hence 0xBEEF0000.
    EXPECT_EQ(d.outW(0, 6, 0xBEEF), 1u);
    EXPECT_EQ(d.inL(0, 4), 0xBEEF0000u);
    EXPECT_EQ(d.outD(0, 12, 7), 1u); // spare words are there too
    EXPECT_EQ(d.inL(0, 12), 7u);

    // Misaligned or outside the card's 16 bytes: reads give 0, writes are refused.
    EXPECT_EQ(d.inW(0, 1), 0u);
    EXPECT_EQ(d.inL(0, 2), 0u);
    EXPECT_EQ(d.inL(0, 16), 0u);
    EXPECT_EQ(d.inB(0, -1), 0u);
    EXPECT_EQ(d.outL(0, 2, 0xFFFFFFFF), 0u);
    EXPECT_EQ(d.outB(0, 16, 0xFF), 0u);
    EXPECT_EQ(d.outL(0, INT32_MIN, 0xFFFFFFFF), 0u);
    // The refused writes above must not have stored part of their value in a valid word.
    EXPECT_EQ(d.inL(0, 0), 0x11AB3344u);
    EXPECT_EQ(d.inL(1, 0), 0u);
}

TEST_F(SimDriver, OutOfRangeCardIndexIsHarmless)
{
    // With two cards, -1 and 2 lie just outside the list, 16 is the first index past the slots of
    // the state file, and the extremes would overflow a careless offset calculation.
    for (int32_t card : {-1, 2, 16, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(card);
        const NameQuery q = query(card);
        EXPECT_EQ(q.result, 0);
        EXPECT_EQ(q.deviceId, 0xDEADBEEFu);
        EXPECT_TRUE(q.untouchedFrom(0));
        EXPECT_EQ(driver().outL(card, CARDDRV_REG_OUTPUTS, 0xFFFFFFFF), 0u);
        EXPECT_EQ(driver().inL(card, CARDDRV_REG_OUTPUTS), 0u);
    }
    const std::string state = readFile(statePath());
    // 32 leading bytes plus 16 slots of 16 bytes make 288.
    ASSERT_EQ(state.size(), 32u + 16u * 16u);
    // Looks at the raw slots because a stray write into slots 2 to 15 could not be seen through
    // the driver, which returns 0 for those indices.
    EXPECT_TRUE(std::all_of(state.begin() + 32, state.end(), [](char c) { return c == 0; }));
}

TEST_F(SimDriver, UnsafeOrForeignStateFilesAreNotUsed)
{
    struct Case {
        const char* what;
        // Runs inside the loop, just before its path is used, so each case sets up only its own
        // files.
        std::function<fs::path()> prepare; // returns the state path to use
        // Called once after the library and again after cardsim, since each opens the path by
        // itself.
        std::function<void(const fs::path&)> verifyUntouched;
    };
    const std::string foreign = "not a state file";
    const std::vector<Case> cases = {
        {"state file is a symlink",
         [&] {
             // An empty target is what a following open would happily initialise.
             writeFile(dir_ / "victim", "");
             fs::create_symlink(dir_ / "victim", dir_ / "link-state");
             return dir_ / "link-state";
         },
         [&](const fs::path&) { EXPECT_EQ(fs::file_size(dir_ / "victim"), 0u); }},
        {"state file is a dangling symlink",
         [&] {
             // Creating a file through this link would make the target appear, so the target's
             // absence shows the link was not followed.
             fs::create_symlink(dir_ / "planted", dir_ / "dangling-state");
             return dir_ / "dangling-state";
         },
         [&](const fs::path&) { EXPECT_FALSE(fs::exists(dir_ / "planted")); }},
        {"directory is world-writable",
         [&] {
             fs::create_directory(dir_ / "open");
             // Set explicitly because the umask limits the mode a new directory gets.
             fs::permissions(dir_ / "open", fs::perms::all);
             return dir_ / "open" / "state";
         },
         [](const fs::path& p) { EXPECT_FALSE(fs::exists(p)); }},
        {"directory is group-writable",
         [&] {
             fs::create_directory(dir_ / "group");
             fs::permissions(dir_ / "group", fs::perms::owner_all | fs::perms::group_write);
             return dir_ / "group" / "state";
         },
         [](const fs::path& p) { EXPECT_FALSE(fs::exists(p)); }},
        {"directory is a symlink",
         [&] {
             fs::create_directory(dir_ / "real");
             // The target has owner-only permissions, so the symlink is the only reason left to
             // refuse this path.
             fs::permissions(dir_ / "real", fs::perms::owner_all);
             fs::create_directory_symlink(dir_ / "real", dir_ / "dirlink");
             return dir_ / "dirlink" / "state";
         },
         [&](const fs::path&) { EXPECT_FALSE(fs::exists(dir_ / "real" / "state")); }},
        {"file of the wrong size",
         [&] {
             // 16 bytes instead of the expected 288.
             writeFile(dir_ / "small", foreign);
             return dir_ / "small";
         },
         [&](const fs::path& p) { EXPECT_EQ(readFile(p), foreign); }},
        {"right size, wrong contents",
         [&] {
             // Exactly 288 bytes, so the size check passes and the contents have to give the file
             // away.
             writeFile(dir_ / "junk", std::string(32 + 16 * 16, 'x'));
             return dir_ / "junk";
         },
         [&](const fs::path& p) { EXPECT_EQ(readFile(p), std::string(32 + 16 * 16, 'x')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.prepare();
        ::setenv("CARDDRV_SIM_STATE", path.c_str(), 1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(rescan(), 2);
        EXPECT_EQ(rescan(), 2); // warned once, not per scan
        // The program still gets working registers, just private ones.
        EXPECT_EQ(driver().outL(0, CARDDRV_REG_OUTPUTS, 0x77), 1u);
        EXPECT_EQ(driver().inL(0, CARDDRV_REG_OUTPUTS), 0x77u);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("state file refused"), std::string::npos) << err;
        c.verifyUntouched(path);

        // The tool has no private fallback; without the shared file it has nothing to show and
        // exits with 1.
        const CommandResult tool = cardsim("show");
        EXPECT_EQ(tool.exitCode, 1) << tool.output;
        c.verifyUntouched(path);
    }
}

TEST_F(SimDriver, DefaultStateLivesInAPrivateDirUnderXdgRuntimeDir)
{
    ::unsetenv("CARDDRV_SIM_STATE");
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    ASSERT_EQ(rescan(), 2);
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "carddrv-sim").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission and special bits, so an
    // unexpected setgid or sticky bit would fail too.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((dir_ / "carddrv-sim" / "state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32 + 16 * 16);

    driver().outL(0, CARDDRV_REG_OUTPUTS, 0x3);
    // Neither side was given a state path here, so a match means both derive the same default from
    // XDG_RUNTIME_DIR.
    EXPECT_EQ(cardsim("outputs 0").output, "0x00000003\n");
}

TEST_F(SimDriver, UncalledExportsAreHarmless)
{
    const Driver& d = driver();
    // Must return at once; a call that really waited for an interrupt would hang the test.
    EXPECT_EQ(d.bind<decltype(&::WaitForIRQ)>("WaitForIRQ")(0), 0);
    EXPECT_EQ(d.bind<decltype(&::EmergencyReboot)>("EmergencyReboot")(), 0);
    EXPECT_EQ(d.bind<decltype(&::InPortL)>("InPortL")(0x300), 0u);
    EXPECT_EQ(d.bind<decltype(&::OutPortB)>("OutPortB")(0x300, 0xFF), 0u);

    const auto start = d.bind<decltype(&::WDGStart)>("WDGStart");
    const auto stop = d.bind<decltype(&::WDGStop)>("WDGStop");
    const auto status = d.bind<decltype(&::WDGReadStatus)>("WDGReadStatus");
    EXPECT_EQ(start(1), 0);
    EXPECT_EQ(status(1), 1);
    // The running flag is kept per card: starting card 1 leaves card 0 stopped.
    EXPECT_EQ(status(0), 0);
    EXPECT_EQ(stop(1), 0);
    EXPECT_EQ(status(1), 0);
    // start returns 0 for a missing card just as it does for a real one, so only the status read
    // shows that nothing was started.
    EXPECT_EQ(start(7), 0); // no such card
    EXPECT_EQ(status(7), 0);
}

TEST_F(SimDriver, CardsimRejectsBadUsage)
{
    // Code 2 means the command line itself is wrong, code 1 that a well-formed command could not
    // be carried out. Input 32 is rejected for any card, while 12 is a valid number that this card
    // lacks. 123456789 has nine hex digits, too many for 32 bits.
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
        const CommandResult r = cardsim(args);
        EXPECT_EQ(r.exitCode, code) << "cardsim " << args << "\n" << r.output;
        if (code == 2) {
            EXPECT_NE(r.output.find("usage: cardsim"), std::string::npos) << args;
        }
    }
    // None of the rejected commands may have changed the inputs on the way to failing.
    EXPECT_EQ(driver().inL(1, CARDDRV_REG_INPUTS), 0u);

    // cardsim reads the config on its own, so it meets the same error and has to name the option
    // that caused it.
    ASSERT_EQ(useConfig("card 0x0FD0 \"A\" oops\n"), 0);
    const CommandResult r = cardsim("show");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("unknown card option 'oops'"), std::string::npos) << r.output;
}

// Reads from `fd` until `done(text)` holds; gives up after 10 s without output.
bool readUntil(int fd, std::string& text, const std::function<bool(const std::string&)>& done)
{
    // Tests the text already collected first, so nothing is read if it is enough. Appending each
    // chunk lets done find a marker that was split between two reads.
    while (!done(text)) {
        pollfd p{fd, POLLIN, 0};
        // Zero is a timeout and a negative value an error. The 10 seconds start again after each
        // chunk, so they do not limit the total time.
        if (::poll(&p, 1, 10000) <= 0)
            return false;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Zero means end of file, which comes when the child has exited and no write end is open
        // any more.
        if (n <= 0)
            return false;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

TEST_F(SimDriver, CardsimWatchReprintsOnChangeAndStopsOnCtrlC)
{
    int fds[2];
    // O_CLOEXEC closes both original descriptors when the child starts cardsim; the copy dup2 puts
    // on stdout does not inherit the flag. Together with the close in the parent this lets the
    // reader see end of file.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl(SIMDRV_CARDSIM_PATH, "cardsim", "watch", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    auto occurrences = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
            ++n;
        return n;
    };
    std::string out;
    // Each card prints one inputs row, so two rows mean that both cards of the first block have
    // arrived.
    const bool firstBlock =
        readUntil(fds[0], out, [&](const std::string& t) { return occurrences(t, "  inputs ") >= 2; });
    EXPECT_TRUE(firstBlock) << out;
    if (firstBlock) {
        // Written only after the first block is in, as otherwise that block might already show the
        // value and no reprint would be needed.
        driver().outL(0, CARDDRV_REG_OUTPUTS, 0xA5);
        EXPECT_TRUE(readUntil(fds[0], out, [](const std::string& t) {
            return t.find("0x000000A5") != std::string::npos;
        })) << out;
        // Two separators for two blocks: the change caused exactly one reprint.
        EXPECT_EQ(occurrences(out, "---\n"), 2u) << out;
    }
    ::kill(pid, firstBlock ? SIGINT : SIGKILL);
    int status = 0;
    // Reaps the child in both cases. If the first block never came it was sent SIGKILL, so this
    // wait cannot hang on a stuck program.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    // A process ended by the signal itself would fail WIFEXITED, so this requires cardsim to
    // handle SIGINT and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(SimDriver, ProgramsFindTheDriverOnlyThroughTheLoaderSearchPath)
{
    const CommandResult elf = run(std::string("readelf -d ") + SIMDRV_LINK_PROBE_PATH);
    ASSERT_EQ(elf.exitCode, 0) << elf.output;
    EXPECT_NE(elf.output.find("Shared library: [libCARDDRV.so]"), std::string::npos) << elf.output;
    // A search path stored in the binary would let the loader find the library without any help
    // from the environment. Both tags are searched for because neither name contains the other.
    EXPECT_EQ(elf.output.find("RPATH"), std::string::npos) << elf.output;
    EXPECT_EQ(elf.output.find("RUNPATH"), std::string::npos) << elf.output;

    const std::string libDir = fs::path(SIMDRV_LIBRARY_PATH).parent_path().string();
    // The probe inherits the fixture's environment, so it sees the default pair of cards and
    // prints 2.
    const CommandResult found = run("env LD_LIBRARY_PATH='" + libDir + "' " + std::string(SIMDRV_LINK_PROBE_PATH));
    EXPECT_EQ(found.exitCode, 0) << found.output;
    EXPECT_EQ(found.output, "cards 2\n");

    // A copy in the current directory must not be picked up.
    if (run("ldconfig -p | grep -q libCARDDRV.so").exitCode == 0)
        GTEST_SKIP() << "a system libCARDDRV.so exists";
    fs::copy_file(SIMDRV_LIBRARY_PATH, dir_ / "libCARDDRV.so");
    // Starts in the directory that holds the copy and removes any inherited LD_LIBRARY_PATH, so
    // only a search of the current directory could find it.
    const CommandResult inCwd =
        run("cd '" + dir_.string() + "' && env -u LD_LIBRARY_PATH " + std::string(SIMDRV_LINK_PROBE_PATH));
    EXPECT_NE(inCwd.exitCode, 0) << inCwd.output;
    // The loader's error message names the library it could not find, which tells this failure
    // from any other nonzero exit.
    EXPECT_NE(inCwd.output.find("libCARDDRV.so"), std::string::npos) << inCwd.output;
}

} // namespace
