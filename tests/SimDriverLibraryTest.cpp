// The simulated driver library itself: its exports, its config and its registers, as a
// program that binds the exports by name sees them.
#include "tests/SimDriverFixture.h"

#include "carddrv/CardFamily.h"
#include "simdrv/SimState.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the simulated driver from outside, through the function pointers that Driver() bound by
// name. A typical test sets a config or a state path, calls GetNumCards to make the library take
// it up, then makes query and register calls and compares return values, buffer bytes, stderr and
// the state file. The set-up must come before the scan, since a change made afterwards has no
// effect until the next one. Cases that could block or kill the process run in a child or a
// separate program. This set is the complete list of symbols the library may define: a name added
// to or dropped from the library has to change here too.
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

// An empty subclass, so that the tests here are reported under a suite name of their own while
// they use the shared fixture's set-up.
class SimDriverLibrary : public SimDriverFixture {};

TEST(SimDriverExports, exportsExactlyTheDriversEntryPoints)
{
    // dlsym() can only show that a name is present, so the symbol table is listed as well to catch
    // extra exports. --defined-only leaves out the symbols that the library merely imports.
    const CommandResult nm =
        RunCommand(std::string("nm -D --defined-only --format=just-symbols ") + SIMDRV_LIBRARY_PATH);
    ASSERT_EQ(nm.exitCode, 0) << nm.output;
    std::set<std::string> exported;
    std::istringstream lines(nm.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            exported.insert(line);
    }
    EXPECT_EQ(exported, kDriverExports);

    // Loads the library through a handle of its own, independent of Driver(). RTLD_NOW resolves
    // the functions it needs at load time, so a missing dependency fails here and not at some
    // later first call.
    void* h = ::dlopen(SIMDRV_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << ::dlerror();
    for (const auto& name : kDriverExports)
        EXPECT_NE(::dlsym(h, name.c_str()), nullptr) << name;
    ::dlclose(h);
}

TEST_F(SimDriverLibrary, defaultsToA24AndA12ChannelCard)
{
    const NameQuery c0 = Query(0);
    EXPECT_NE(c0.result, 0);
    EXPECT_EQ(c0.deviceId, carddrv::kDeviceId24);
    EXPECT_EQ(c0.Name(), "PCIe-KRT-24 (simulated)");
    // The reported size counts the terminating zero: this name has 23 characters, so the size is
    // 24.
    EXPECT_EQ(c0.size, c0.Name().size() + 1);

    const NameQuery c1 = Query(1);
    EXPECT_NE(c1.result, 0);
    EXPECT_EQ(c1.deviceId, carddrv::kDeviceId12);
    EXPECT_EQ(c1.Name(), "PCIe-KRT-12 (simulated)");
    // The bytes from 256 on are the guard area, so this catches a write past the capacity that was
    // passed in.
    EXPECT_TRUE(c1.UntouchedFrom(CARDDRV_NAME_CAPACITY));
}

TEST_F(SimDriverLibrary, reportedCountOverridesTheCardList)
{
    // Two valid cards follow every count line, so the result can only come from the count: 0 hides
    // both cards, and a negative number is handed to the caller unchanged.
    const std::string twoCards = "card 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n";
    EXPECT_EQ(UseConfig("count 0\n" + twoCards), 0);
    EXPECT_EQ(UseConfig("count -3\n" + twoCards), -3);

    // More reported than configured: the missing indices fail, the real ones work.
    EXPECT_EQ(UseConfig("count 5\n" + twoCards), 5);
    EXPECT_NE(Query(1).result, 0);
    // Indices 2 to 4 lie below the reported count but have no card behind them. Their queries must
    // leave the whole buffer as it was, and register writes must report 0 for refused.
    for (std::int32_t card : {2, 3, 4}) {
        const NameQuery q = Query(card);
        EXPECT_EQ(q.result, 0) << card;
        EXPECT_TRUE(q.UntouchedFrom(0)) << card;
        EXPECT_EQ(Driver().outL(card, CARDDRV_REG_OUTPUTS, 1), 0u);
        EXPECT_EQ(Driver().inL(card, CARDDRV_REG_OUTPUTS), 0u);
    }
}

TEST_F(SimDriverLibrary, queryFailsPerCardAndAnyDeviceIdIsReported)
{
    // A card whose query fails still counts and keeps its index, so the scan gives 3 and
    // "Stranger" stays at index 1.
    ASSERT_EQ(UseConfig("card 0x0FD0 \"Broken\" query-fails\n"
                        "card 0x1234 \"Stranger\"\n"
                        "card 0 \"Zero\"\n"),
              3);
    const NameQuery broken = Query(0);
    EXPECT_EQ(broken.result, 0);
    EXPECT_TRUE(broken.UntouchedFrom(0));

    const NameQuery stranger = Query(1);
    EXPECT_NE(stranger.result, 0);
    EXPECT_EQ(stranger.deviceId, 0x1234u);
    EXPECT_EQ(stranger.Name(), "Stranger");
    // NameQuery starts with 0xDEADBEEF in deviceId, so reading 0 proves that the library stored
    // the zero.
    EXPECT_EQ(Query(2).deviceId, 0u);
}

TEST_F(SimDriverLibrary, nameNeverOverrunsTheCallersBuffer)
{
    // 255 characters plus the terminating zero fill the 256-byte buffer exactly, the longest name
    // that fits without truncation.
    const std::string longName(255, 'n');
    struct Case {
        const char* what;
        std::string config;
        std::uint32_t capacity;
        // What the library claims as the size, which may have nothing to do with the bytes
        // written: name-size sets it freely, and a truncated name still reports its full length.
        std::uint32_t reportedSize;
        std::string expectedPrefix; // bytes expected at the start of the buffer
        // True if a zero byte must follow expectedPrefix directly; false if the writable part of
        // the buffer must hold no zero at all.
        bool terminated;
    };
    // Two rows show how capacity and size part ways. With capacity 10 the long name becomes 9
    // characters and a zero, while the size stays 255 + 1 = 256. With capacity 0 nothing is
    // written, yet the size is still 5 + 1 = 6.
    const std::vector<Case> cases = {
        {"size reported as 0", "card 0x0FD0 \"Short\" name-size=0", 256, 0, "Short", true},
        {"size reported as 300", "card 0x0FD0 \"" + longName + "\" name-size=300", 256, 300, longName, true},
        {"size reported as 2^31", "card 0x0FD0 \"Short\" name-size=2147483648", 256, 0x80000000u, "Short", true},
        {"size reported as 0xFFFFFFFF", "card 0x0FD0 \"Short\" name-size=0xFFFFFFFF", 256, 0xFFFFFFFFu, "Short", true},
        {"unterminated name", "card 0x0FD0 \"Short\" unterminated", 256, 256, "Short", false},
        {"caller claims more than 256", "card 0x0FD0 \"Short\" unterminated", 300, 256, "Short", false},
        {"small caller buffer truncates", "card 0x0FD0 \"" + longName + "\"", 10, 256, std::string(9, 'n'), true},
        {"zero capacity writes nothing", "card 0x0FD0 \"Short\"", 0, 6, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(UseConfig(c.config), 1);
        const NameQuery q = Query(0, c.capacity);
        ASSERT_NE(q.result, 0);
        EXPECT_EQ(q.size, c.reportedSize);
        // The buffer's real limit: a claimed capacity of 300 is cut to 256, so bytes 256 and up
        // must be untouched even though the caller offered them; a capacity of 10 moves the limit
        // down to 10.
        const std::size_t limit = std::min<std::uint32_t>(c.capacity, CARDDRV_NAME_CAPACITY);
        EXPECT_TRUE(q.UntouchedFrom(limit));
        // Compares a fixed number of bytes instead of using Name(), which reads on until it meets
        // a zero and would leave the array for an unterminated name.
        EXPECT_EQ(std::string(q.buf.begin(), q.buf.begin() + static_cast<std::ptrdiff_t>(c.expectedPrefix.size())),
                  c.expectedPrefix);
        if (c.terminated) {
            EXPECT_EQ(q.buf[c.expectedPrefix.size()], 0);
        } else if (limit > 0) {
            // Skipped when the limit is 0, where UntouchedFrom(0) has already covered the whole
            // buffer.
            EXPECT_TRUE(std::none_of(q.buf.begin(), q.buf.begin() + static_cast<std::ptrdiff_t>(limit),
                                     [](unsigned char ch) { return ch == 0; }));
        }
    }
}

TEST_F(SimDriverLibrary, malformedConfigMeansNoCardsAndOneLineOnStderr)
{
    // One card more than the sixteen register blocks that the state file holds.
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += "card 0x0FD0 \"C\"\n";
    // Each text breaks one rule. Where valid lines come before the bad one, as in the unknown
    // keyword case, the cards already read must be dropped too. The 256-character name and the
    // delay of 10001 probe upper limits; a 255-character name is accepted elsewhere in these
    // tests.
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
        {"fail-all twice", "fail-all\nfail-all\n"},
        {"fail-all with an argument", "fail-all on\n"},
        {"nothing to repeat", "repeat-last-card\ncount 3\n"},
        {"read delay too long", "card 0x0FD0 \"A\" read-delay-ms=10001\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(UseConfig(text, "bad.conf"), 0);
        // With no cards left, index 0 must fail like any other index, and its registers must read
        // 0 even though the state file may still exist.
        EXPECT_EQ(Query(0).result, 0);
        EXPECT_EQ(Driver().inL(0, CARDDRV_REG_OUTPUTS), 0u);
        // The capture spans the scan and both calls after it, so a count of one line also shows
        // that those calls add no message.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find((Cards.Dir() / "bad.conf").string() + ": line "), std::string::npos) << err;
        // A good config afterwards brings the cards back.
        EXPECT_EQ(UseConfig("card 0x0FC0 \"Good\"\n"), 1);
    }

    ::testing::internal::CaptureStderr();
    ::setenv("CARDDRV_SIM_CONFIG", (Cards.Dir() / "missing.conf").c_str(), 1);
    // Calls Rescan() directly because this case needs a path with no file behind it, which
    // UseConfig() would not give.
    EXPECT_EQ(Rescan(), 0);
    EXPECT_EQ(Rescan(), 0); // the same problem is not repeated
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("missing.conf"), std::string::npos) << err;
}

TEST_F(SimDriverLibrary, registersLiveInTheStateFileAcrossRescans)
{
    EXPECT_EQ(Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x00A5A5A5), 1u);
    // Reads through the test's own view of the state file, which proves that the write reached the
    // file and not just memory inside the library. The next two lines check the opposite
    // direction.
    EXPECT_EQ(Cards.Registers().Read(0, CARDDRV_REG_OUTPUTS, 4), 0x00A5A5A5u);
    Cards.Registers().Write(1, CARDDRV_REG_INPUTS, 4, 0x800);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0x800u);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_OUTPUTS), 0u); // cards don't bleed into each other

    // Rescanning must not clobber what a running program wrote.
    EXPECT_EQ(Rescan(), 2);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_OUTPUTS), 0x00A5A5A5u);

    // A state file removed behind the library's back is recreated at the next scan.
    fs::remove(Cards.StatePath());
    // The new file starts from the configured registers and not from the library's last values,
    // which is why card 0 reads 0 below although it held 0x00A5A5A5 before the removal.
    EXPECT_EQ(Rescan(), 2);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x0F0);
    EXPECT_EQ(Cards.Registers().Read(1, CARDDRV_REG_OUTPUTS, 4), 0x0F0u);
    EXPECT_EQ(Cards.Registers().Read(0, CARDDRV_REG_OUTPUTS, 4), 0u);
}

TEST_F(SimDriverLibrary, loopbackFromTheConfigCopiesOutputWritesToInputs)
{
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x5);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0u) << "loopback is off by default";

    // Loopback applies when the state file is created.
    ::setenv("CARDDRV_SIM_STATE", (Cards.Dir() / "looped").c_str(), 1);
    ASSERT_EQ(UseConfig("loopback on\ncard 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n"), 2);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0xABC);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0xABCu);
    // Card 1's outputs hold 0xABC, that is bytes BC 0A. Storing 0x0F in byte 1 makes them 0xFBC,
    // and the inputs must show that whole value, not only the byte just written.
    Driver().outB(1, 1, 0x0F); // narrow writes loop back the whole register
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0xFBCu);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 0u);
}

TEST_F(SimDriverLibrary, initialRegistersComeFromTheConfig)
{
    ::setenv("CARDDRV_SIM_STATE", (Cards.Dir() / "fresh").c_str(), 1);
    // Needs the new state path set above: an existing file keeps its registers, so the outputs=
    // and inputs= values would not show up in it.
    ASSERT_EQ(UseConfig("card 0x0FD0 \"A\" outputs=0xF00F inputs=3\ncard 0x0FC0 \"B\"\n"), 2);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_OUTPUTS), 0xF00Fu);
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 3u);
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_OUTPUTS), 0u);
}

TEST_F(SimDriverLibrary, narrowAndWideAccessesHitTheSameRegisterFile)
{
    const DriverExports& d = Driver();
    // Registers are little-endian: 0x11223344 is stored as 44 33 22 11, so byte 0 reads 0x44, byte
    // 3 reads 0x11 and the 16-bit word at offset 2 reads 0x1122.
    EXPECT_EQ(d.outL(0, 0, 0x11223344), 1u);
    EXPECT_EQ(d.inB(0, 0), 0x44u);
    EXPECT_EQ(d.inB(0, 3), 0x11u);
    EXPECT_EQ(d.inW(0, 2), 0x1122u);
    EXPECT_EQ(d.inD(0, 0), 0x11223344u);

    EXPECT_EQ(d.outB(0, 2, 0xFFAB), 1u); // only the low byte is stored
    EXPECT_EQ(d.inL(0, 0), 0x11AB3344u);
    // Offset 6 is the upper half of the register at offset 4, so the 32-bit read there gives
    // 0xBEEF0000.
    EXPECT_EQ(d.outW(0, 6, 0xBEEF), 1u);
    EXPECT_EQ(d.inL(0, 4), 0xBEEF0000u);
    EXPECT_EQ(d.outD(0, 12, 7), 1u); // spare words are there too
    EXPECT_EQ(d.inL(0, 12), 7u);

    // Misaligned or outside the card's 16 bytes: reads give 0, writes are refused.
    EXPECT_EQ(d.inW(0, 1), 0u);
    // Offset 2 suits a 16-bit access but not a 32-bit one, since alignment is judged by the access
    // width. Offset 16 is the first byte past the card, and the negative offsets check that the
    // range test holds at the lower end too.
    EXPECT_EQ(d.inL(0, 2), 0u);
    EXPECT_EQ(d.inL(0, 16), 0u);
    EXPECT_EQ(d.inB(0, -1), 0u);
    EXPECT_EQ(d.outL(0, 2, 0xFFFFFFFF), 0u);
    EXPECT_EQ(d.outB(0, 16, 0xFF), 0u);
    EXPECT_EQ(d.outL(0, INT32_MIN, 0xFFFFFFFF), 0u);
    // The refused writes must have changed nothing, neither in this card nor, on the next line, in
    // card 1.
    EXPECT_EQ(d.inL(0, 0), 0x11AB3344u);
    EXPECT_EQ(d.inL(1, 0), 0u);
}

TEST_F(SimDriverLibrary, failingCallsOnDemand)
{
    struct Case {
        const char* what;
        std::string config;
        std::int32_t count;
        std::vector<bool> answers; // QueryCardInfo per index
        std::vector<bool> works;   // registers per index
    };
    const std::string cards = "card 0x0FD0 \"A\" inputs=0x5 outputs=0x3\ncard 0x0FC0 \"B\" inputs=0x5 outputs=0x3\n";
    // fail-all without a count makes the scan itself return -1; with a count, the scan reports
    // that number and only the later calls fail. io-fails affects one card's registers while its
    // query still answers.
    const Case cases[] = {
        {"every call fails", "fail-all\n" + cards, -1, {false, false}, {false, false}},
        {"every call fails under a count", "fail-all\ncount 2\n" + cards, 2, {false, false}, {false, false}},
        {"one card's registers fail",
         "card 0x0FD0 \"A\" inputs=0x5 outputs=0x3 io-fails\ncard 0x0FC0 \"B\" inputs=0x5 outputs=0x3\n",
         2,
         {true, true},
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before the scan so that the file is made again with inputs 0x5 and outputs 0x3.
        // Otherwise the 0xC written by an earlier case, or the fixture's own zeros, would remain.
        fs::remove(Cards.StatePath());
        ASSERT_EQ(UseConfig(c.config), c.count);
        for (std::int32_t card = 0; card < 2; ++card) {
            SCOPED_TRACE(card);
            const NameQuery q = Query(card);
            EXPECT_EQ(q.result != 0, c.answers[card]);
            const bool works = c.works[card];
            EXPECT_EQ(Driver().inL(card, CARDDRV_REG_INPUTS), works ? 0x5u : 0u);
            EXPECT_EQ(Driver().outL(card, CARDDRV_REG_OUTPUTS, 0xC), works ? 1u : 0u);
            // Looks in the state file itself: 0x3 still in place shows that the failed write was
            // really dropped and did not merely return 0.
            EXPECT_EQ(Cards.Registers().Read(card, CARDDRV_REG_OUTPUTS, 4), works ? 0xCu : 0x3u) << "a dropped write";
        }
    }
}

TEST_F(SimDriverLibrary, repeatedLastCardAnswersEveryIndexBelowTheCount)
{
    fs::remove(Cards.StatePath()); // made afresh from the config's registers
    // Index 0 is "First" and index 1 is the configured "Copy", so copies begin at index 2. The
    // size 3 comes from name-size, although "Copy" with its zero takes 5 bytes, and each copy must
    // repeat it.
    ASSERT_EQ(UseConfig("count 2147483647\nrepeat-last-card\ncard 0x1234 \"First\"\ncard 0x0FD0 \"Copy\" "
                        "name-size=3 inputs=0x7\n"),
              INT32_MAX);
    // 17 and 10000 lie beyond the sixteen configurable cards, and INT32_MAX - 1 is the last index
    // below the count.
    for (std::int32_t card : {1, 2, 17, 10000, INT32_MAX - 1}) {
        SCOPED_TRACE(card);
        const NameQuery q = Query(card);
        ASSERT_NE(q.result, 0);
        EXPECT_EQ(q.deviceId, 0x0FD0u);
        EXPECT_EQ(q.size, 3u);
        EXPECT_EQ(q.Name(), "Copy");
    }
    EXPECT_EQ(Driver().inL(1, CARDDRV_REG_INPUTS), 0x7u);
    EXPECT_EQ(Driver().inL(2, CARDDRV_REG_INPUTS), 0u) << "a copy has no registers";
    EXPECT_EQ(Driver().outL(2, CARDDRV_REG_OUTPUTS, 1), 0u);
    for (std::int32_t card : {-1, INT32_MIN})
        EXPECT_EQ(Query(card).result, 0) << card;

    // The count still bounds the copies.
    ASSERT_EQ(UseConfig("count 4\nrepeat-last-card\ncard 0x0FD0 \"Copy\"\n"), 4);
    EXPECT_NE(Query(3).result, 0);
    EXPECT_EQ(Query(4).result, 0);
}

TEST_F(SimDriverLibrary, accessLogRecordsEveryRegisterCallInOrder)
{
    fs::remove(Cards.StatePath()); // made afresh from the config's registers
    // Switched on before the scan so that the library takes up the log together with the config.
    Cards.LogAccesses();
    ASSERT_EQ(UseConfig("card 0x0FD0 \"A\" inputs=0x5\ncard 0x0FC0 \"B\" io-fails\n"), 2);
    Driver().inL(0, CARDDRV_REG_INPUTS);
    Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x00ABCDEF);
    Driver().outL(1, CARDDRV_REG_OUTPUTS, 0x1);
    // Byte 1 of 0x00ABCDEF is 0xCD, logged as a read of width 1 with the value padded to eight
    // digits.
    Driver().inB(0, 1);

    std::istringstream lines(ReadFile(Cards.Dir() / "access.log"));
    std::vector<std::string> calls;
    long long previous = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        long long us = 0;
        std::string rest;
        // Extraction stops at the first space, so the rest of the line keeps it; that is why the
        // expected entries begin with a space.
        fields >> us;
        std::getline(fields, rest);
        // Two quick calls may carry the same time stamp, so equal values are accepted and only a
        // step backwards fails.
        EXPECT_GE(us, previous) << line;
        previous = us;
        calls.push_back(rest);
    }
    // After the time stamp come the kind of call, the card, the offset, the width in bytes and the
    // value. The write to the io-fails card appears as x instead of w, so failed calls are logged
    // as well.
    EXPECT_EQ(calls, (std::vector<std::string>{" r 0 4 4 0x00000005", " w 0 0 4 0x00ABCDEF", " x 1 0 4 0x00000001",
                                               " r 0 1 1 0x000000CD"}));
}

// A program whose CARDDRV_SIM_LOG names what the state file would refuse logs nothing, says
// so once, and goes on: a FIFO must not hold its first driver call (the program is bounded
// by `timeout` here, should it wait), another user's or a shared file is left alone.
TEST_F(SimDriverLibrary, accessLogRefusesWhatTheStateFileRefuses)
{
    const fs::path dir = Cards.Dir();
    const std::string kept = "someone else's lines\n";
    const struct {
        const char* what;
        // Creates the file and returns its path, or returns an empty path if this user cannot
        // create such a file, in which case the loop skips the case.
        std::function<fs::path()> prepare;
        std::string why;
    } cases[] = {
        {"FIFO",
         [&] {
             ::mkfifo((dir / "fifo.log").c_str(), 0600);
             return dir / "fifo.log";
         },
         "refused (not a regular file)"},
        {"symbolic link",
         [&] {
             WriteFile(dir / "target.log", kept);
             // The target is an ordinary file that would be acceptable by itself, so only the link
             // can be the reason for refusal.
             fs::create_symlink(dir / "target.log", dir / "link.log");
             return dir / "link.log";
         },
         "refused (a symbolic link)"},
        {"world-writable file",
         [&] {
             WriteFile(dir / "shared.log", kept);
             // Replaces the whole mode, leaving group write off, so that write access for others
             // alone has to trigger the refusal.
             fs::permissions(dir / "shared.log",
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
             return dir / "shared.log";
         },
         "refused (writable by group or others)"},
        {"group-writable file",
         [&] {
             WriteFile(dir / "group.log", kept);
             fs::permissions(dir / "group.log",
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
             return dir / "group.log";
         },
         "refused (writable by group or others)"},
        {"another user's file",
         [&] {
             WriteFile(dir / "foreign.log", kept);
             // Takes write access away from group and others first; otherwise a loose umask could
             // bring up the permission message instead of the ownership one.
             fs::permissions(dir / "foreign.log", fs::perms::owner_read | fs::perms::owner_write);
             if (::chown((dir / "foreign.log").c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
                 return fs::path(); // only root can give a file away
             return dir / "foreign.log";
         },
         "refused (not owned by you)"},
    };
    const std::string libraryDir = fs::path(SIMDRV_LIBRARY_PATH).parent_path().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = c.prepare();
        if (log.empty())
            continue;
        ::setenv("CARDDRV_SIM_LOG", log.c_str(), 1);
        // A new process is used so that the log is opened from scratch. LD_LIBRARY_PATH lets the
        // probe find the simulated library when it starts.
        const CommandResult r =
            RunCommand("LD_LIBRARY_PATH='" + libraryDir + "' timeout 10 '" + SIMDRV_LINK_PROBE_PATH + "'");
        // timeout exits with 124 when it has to stop the program, so a blocked probe fails here.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, "carddrv-sim: access log " + log.string() + " " + c.why + "; not logging\ncards 2\n")
            << r.output;
        // Opening a FIFO for reading waits for a writer, so reading it back would hang the test.
        // For the symbolic link, ReadFile() follows it and thus checks the target.
        if (!fs::is_fifo(log)) {
            EXPECT_EQ(ReadFile(log), kept);
        }
    }
    ::unsetenv("CARDDRV_SIM_LOG");
}

TEST_F(SimDriverLibrary, slowReadsTakeAtLeastTheirDelay)
{
    fs::remove(Cards.StatePath()); // made afresh from the config's registers
    ASSERT_EQ(UseConfig("card 0x0FD0 \"Slow\" inputs=0x9 read-delay-ms=50\n"), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Driver().inL(0, CARDDRV_REG_INPUTS), 0x9u);
    // Only a lower bound is checked, because a busy machine may take any amount longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(SimDriverLibrary, outOfRangeCardIndexIsHarmless)
{
    // 2 is the first index past the built-in cards and 16 the first past the file's register
    // blocks. The extreme values would overflow a 32-bit offset if the index were multiplied
    // before it was checked.
    for (std::int32_t card : {-1, 2, 16, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(card);
        const NameQuery q = Query(card);
        EXPECT_EQ(q.result, 0);
        EXPECT_EQ(q.deviceId, 0xDEADBEEFu);
        EXPECT_TRUE(q.UntouchedFrom(0));
        EXPECT_EQ(Driver().outL(card, CARDDRV_REG_OUTPUTS, 0xFFFFFFFF), 0u);
        EXPECT_EQ(Driver().inL(card, CARDDRV_REG_OUTPUTS), 0u);
    }
    const std::string state = ReadFile(Cards.StatePath());
    // A 32-byte header and sixteen blocks of 16 bytes make 288. This has to be an ASSERT, since
    // the next line steps 32 bytes into the string.
    ASSERT_EQ(state.size(), 32u + 16u * 16u);
    // The refused writes were all ones, so a stray one would leave non-zero bytes in some card's
    // block.
    EXPECT_TRUE(std::all_of(state.begin() + 32, state.end(), [](char c) { return c == 0; }));
}

TEST_F(SimDriverLibrary, unsafeOrForeignStateFilesAreNotUsed)
{
    for (const UnsafeStateCase& c : UnsafeStateCases(Cards.Dir())) {
        SCOPED_TRACE(c.what);
        const fs::path path = c.prepare();
        ::setenv("CARDDRV_SIM_STATE", path.c_str(), 1);
        ::testing::internal::CaptureStderr();
        // A refused state file does not change the card count; only the place where the registers
        // live is different.
        EXPECT_EQ(Rescan(), 2);
        EXPECT_EQ(Rescan(), 2); // warned once, not per scan
        // The program still gets working registers, just private ones.
        EXPECT_EQ(Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x77), 1u);
        EXPECT_EQ(Driver().inL(0, CARDDRV_REG_OUTPUTS), 0x77u);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Every case expects a warning of its own, so having warned about one path must not
        // silence the next.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("state file refused"), std::string::npos) << err;
        c.verifyUntouched(path);
    }
}

// Runs body in a child process and returns what it reported, or how the child failed
// to: a crash or a hang ends that case, not the whole suite.
std::string ReportFromChild(const std::function<std::string()>& body)
{
    constexpr auto deadline = std::chrono::seconds(10);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return "no pipe";
    // The child inherits the loaded library and its current state. Whatever it changes in its
    // environment or memory ends with it, but changes to files are seen by the parent as well.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string report = body();
        // The child leaves through _exit(), which skips static destructors and exit handlers; the
        // parent still needs the test's files, and the test run must not continue twice.
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    // The parent's copy of the write end is closed by now. If it stayed open, read() would never
    // see the end of the pipe, and every report would run into the deadline.
    std::string report;
    const auto until = std::chrono::steady_clock::now() + deadline;
    bool ended = false;
    while (!ended) {
        // Worked out again on each round, so a child that keeps sending small pieces cannot
        // stretch the total wait beyond the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        // The check for zero or less comes first because poll() takes a negative timeout as
        // waiting without limit.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buf[1024];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            report.append(buf, static_cast<std::size_t>(n));
        // read() returns 0 once the child's write end is closed. The kernel also closes it when
        // the child crashes, so a crash ends the loop at once instead of using up the deadline.
        ended = n <= 0;
    }
    ::close(fds[0]);
    // Must come before waitpid(), which would otherwise wait as long as the child hangs.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Tested before the signal check, since a hung child was ended by the SIGKILL above and would
    // be reported as a crash.
    if (!ended)
        return "hung: no answer within " + std::to_string(deadline.count()) + " s";
    if (WIFSIGNALED(status))
        return std::string("killed by signal: ") + ::strsignal(WTERMSIG(status));
    return report;
}

std::string Hex(std::uint32_t v)
{
    // The longest result, "0xFFFFFFFF" with its zero, takes 11 bytes.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

TEST_F(SimDriverLibrary, hostileFilesNeitherHangNorKillTheProgram)
{
    const fs::path fifo = Cards.Dir() / "fifo.conf";
    const fs::path state = Cards.StatePath();
    struct Case {
        const char* what;
        std::function<std::string()> run; // in the child; reports what the program saw
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"config path names a FIFO",
         [&] {
             ::mkfifo(fifo.c_str(), 0600);
             ::setenv("CARDDRV_SIM_CONFIG", fifo.c_str(), 1);
             ::testing::internal::CaptureStderr();
             // Opening a FIFO with no writer blocks a plain read, which would show up here as the
             // "hung" report.
             const std::int32_t cards = Rescan();
             return std::to_string(cards) + " cards; " + ::testing::internal::GetCapturedStderr();
         },
         "0 cards; carddrv-sim: config " + fifo.string() + ": not a regular file; simulating no cards\n"},
        {"state file truncated to 0 bytes while in use",
         [&] {
             // Puts the state file into use with a known value before it is cut to nothing.
             Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x5A);
             fs::resize_file(state, 0);
             ::testing::internal::CaptureStderr();
             // Touching a mapped page beyond the end of a file raises SIGBUS, which would show up
             // as "killed by signal". The expected 0x5A means the last value outlives the
             // truncation.
             std::string seen = Hex(Driver().inL(0, CARDDRV_REG_OUTPUTS));
             Driver().outL(0, CARDDRV_REG_OUTPUTS, 0x7);
             seen += " " + Hex(Driver().inL(0, CARDDRV_REG_OUTPUTS));
             // A new scan must neither go back to the cut file nor reset the private registers, so
             // the read after it still gives 0x7.
             const std::int32_t cards = Rescan();
             seen += " " + Hex(Driver().inL(0, CARDDRV_REG_OUTPUTS));
             return seen + "; " + std::to_string(cards) + " cards; " + ::testing::internal::GetCapturedStderr();
         },
         // The registers carry on privately from the last values, warned about once.
         "0x5A 0x7 0x7; 2 cards; carddrv-sim: state file refused (" + state.string() +
             " shrank or grew to 0 bytes while in use); registers are private to this process\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The config path set by the first case ends with its child, which is why the second case
        // finds the two built-in cards again.
        EXPECT_EQ(ReportFromChild(c.run), c.expected);
    }
}

TEST_F(SimDriverLibrary, defaultStateLivesInAPrivateDirUnderXdgRuntimeDir)
{
    ::unsetenv("CARDDRV_SIM_STATE");
    ::setenv("XDG_RUNTIME_DIR", Cards.Dir().c_str(), 1);
    ASSERT_EQ(Rescan(), 2);
    struct stat st {};
    ASSERT_EQ(::stat((Cards.Dir() / "carddrv-sim").c_str(), &st), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so the
    // comparison demands exactly owner-only access.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((Cards.Dir() / "carddrv-sim" / "state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32 + 16 * 16);
}

TEST_F(SimDriverLibrary, uncalledExportsAreHarmless)
{
    const DriverExports& d = Driver();
    // The calls go through pointers from Bind(), since the library is not linked in; decltype
    // takes each signature from the header, so the two cannot drift apart.
    EXPECT_EQ(d.Bind<decltype(&::WaitForIRQ)>("WaitForIRQ")(0), 0);
    EXPECT_EQ(d.Bind<decltype(&::EmergencyReboot)>("EmergencyReboot")(), 0);
    EXPECT_EQ(d.Bind<decltype(&::InPortL)>("InPortL")(0x300), 0u);
    EXPECT_EQ(d.Bind<decltype(&::OutPortB)>("OutPortB")(0x300, 0xFF), 0u);

    const auto start = d.Bind<decltype(&::WDGStart)>("WDGStart");
    const auto stop = d.Bind<decltype(&::WDGStop)>("WDGStop");
    const auto status = d.Bind<decltype(&::WDGReadStatus)>("WDGReadStatus");
    // Only card 1 is started. Its status turns to 1 while card 0 stays at 0, which shows that the
    // running state is kept per card.
    EXPECT_EQ(start(1), 0);
    EXPECT_EQ(status(1), 1);
    EXPECT_EQ(status(0), 0);
    EXPECT_EQ(stop(1), 0);
    EXPECT_EQ(status(1), 0);
    // The return value is 0 for a valid card as well, so only the status on the next line shows
    // that nothing was started.
    EXPECT_EQ(start(7), 0); // no such card
    EXPECT_EQ(status(7), 0);
}

} // namespace
