// The run-time driver binding, seen from a separate process per scenario (the binding is
// process-wide state): the probe program binds with a chosen library search path and
// reports each pass, what the loader was asked for and what it holds.
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedCards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool SystemHasADriver() { return std::system("ldconfig -p | grep -q libCARDDRV.so") == 0; }

class CardDriverBinding : public ::testing::Test {
protected:
    // The probe's report lines, one per "bind" step, run with only `libDir` on the search
    // path (none when empty) and `dir` as its working directory.
    std::vector<std::string> Probe(const std::string& libDir, const std::vector<std::string>& steps,
                                   const fs::path& dir = {})
    {
        std::vector<std::string> argv = {CARDDRV_BINDING_PROBE_PATH};
        argv.insert(argv.end(), steps.begin(), steps.end());
        ChildProcess::Options options;
        options.Env = {libDir.empty() ? "LD_LIBRARY_PATH" : "LD_LIBRARY_PATH=" + libDir};
        options.Dir = dir;
        const ProgramResult r = RunProgram(argv, options);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Err, "");
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < r.Out.size();) {
            const std::size_t nl = r.Out.find('\n', at);
            lines.push_back(r.Out.substr(at, nl - at));
            at = nl == std::string::npos ? r.Out.size() : nl + 1;
        }
        return lines;
    }

    SimulatedCards Cards; // the default two cards, in a private state file
};

TEST_F(CardDriverBinding, wholeLibraryIsBoundOnceAndNeverTouchedAgain)
{
    // The second call finds the flag set: it neither loads nor looks anything up, so the
    // entry point cleared in between stays null.
    EXPECT_EQ(Probe(SIMDRV_LIBRARY_DIR, {"bind", "clear=GetNumCards", "bind"}),
              (std::vector<std::string>{
                  "ready=1 opens=1 closes=0 loaded=1 missing=- wrong=- count=2",
                  "ready=1 opens=1 closes=0 loaded=1 missing=GetNumCards wrong=- count=-",
              }));
}

struct PartialCase {
    const char* Lacking;
    std::vector<std::string> Report;
};

TEST_F(CardDriverBinding, libraryLackingAnExportBindsTheRestAndIsTriedAgain)
{
    // The library is opened again on each pass (the loader only counts the repeated
    // load) and everything is looked up again; it is never closed.
    const PartialCase cases[] = {
        {"WDGPet",
         {"ready=0 opens=1 closes=0 loaded=1 missing=WDGPet wrong=- count=2",
          "ready=0 opens=2 closes=0 loaded=1 missing=WDGPet wrong=- count=2"}},
        {"GetNumCards",
         {"ready=0 opens=1 closes=0 loaded=1 missing=GetNumCards wrong=- count=-",
          "ready=0 opens=2 closes=0 loaded=1 missing=GetNumCards wrong=- count=-"}},
    };
    for (const PartialCase& c : cases) {
        SCOPED_TRACE(c.Lacking);
        const std::string libDir = std::string(CARDDRV_STANDIN_DIR) + "/" + c.Lacking;
        EXPECT_EQ(Probe(libDir, {"bind", "clear=QueryCardInfo", "bind"}), c.Report);
    }
}

TEST_F(CardDriverBinding, withoutTheLibraryNothingIsBoundAndEachCallTriesAgain)
{
    if (SystemHasADriver())
        GTEST_SKIP() << "a system libCARDDRV.so exists";
    const std::vector<std::string> unbound = {
        "ready=0 opens=1 closes=0 loaded=0 missing=GetNumCards,QueryCardInfo,QueryBARBase,WaitForIRQ,COSWaitForIRQ,"
        "WDGHandleIRQ,AbortRequest,CloseCard,WDGInit,WDGSetTimeout,WDGSetResetDuration,WDGPet,WDGReadTemp,"
        "WDGReadStatus,WDGStart,WDGStop,EmergencyReboot,InPortB,OutPortB,InPort,OutPort,InPortL,OutPortL,"
        "InPortDWord,OutPortDWord,RelInPortB,RelOutPortB,RelInPort,RelOutPort,RelInPortL,RelOutPortL,"
        "RelInPortDWord,RelOutPortDWord wrong=- count=-",
    };
    std::vector<std::string> twice = unbound;
    twice.push_back(unbound[0]);
    twice[1].replace(twice[1].find("opens=1"), 7, "opens=2");

    const fs::path empty = Cards.Dir() / "empty";
    fs::create_directory(empty);
    EXPECT_EQ(Probe(empty.string(), {"bind", "bind"}), twice);

    // A copy in the working directory is not the system's search: it is never loaded.
    const fs::path cwd = Cards.Dir() / "cwd";
    fs::create_directory(cwd);
    fs::copy_file(fs::path(SIMDRV_LIBRARY_DIR) / "libCARDDRV.so", cwd / "libCARDDRV.so");
    EXPECT_EQ(Probe("", {"bind"}, cwd), unbound);
}

// A library that is there but cannot be loaded is not reported as a missing one: the
// system's reason names what is wrong with it (a driver built for the other bitness reads
// "wrong ELF class" here, as on Windows the loader's "bad EXE format" does).
TEST_F(CardDriverBinding, theSystemsReasonTellsAMissingLibraryFromAnUnloadableOne)
{
    if (SystemHasADriver())
        GTEST_SKIP() << "a system libCARDDRV.so exists";
    const fs::path real = fs::path(SIMDRV_LIBRARY_DIR) / "libCARDDRV.so";
    struct Case {
        const char* Name;
        std::function<void(const fs::path& dir)> Prepare;
        const char* Reason; // a part of the reason line; "-" for none
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path&) {}, "No such file or directory"},
        {"other bitness",
         [&](const fs::path& dir) {
             // The same library, marked as a 32-bit object (the ELF class byte).
             fs::copy_file(real, dir / "libCARDDRV.so");
             std::fstream f(dir / "libCARDDRV.so", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4);
             f.put(1);
         },
         "wrong ELF class: ELFCLASS32"},
        {"not a library", [](const fs::path& dir) { std::ofstream(dir / "libCARDDRV.so") << "not a library\n"; },
         "libCARDDRV.so"},
        {"loadable", [&](const fs::path& dir) { fs::copy_file(real, dir / "libCARDDRV.so"); }, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path dir = Cards.Dir() / c.Name;
        fs::create_directory(dir);
        c.Prepare(dir);
        const std::vector<std::string> report = Probe(dir.string(), {"reason", "bind", "reason"});
        ASSERT_EQ(report.size(), 3u);
        EXPECT_EQ(report[0], "reason=-") << "nothing to say before the first pass";
        if (std::string(c.Reason) == "-")
            EXPECT_EQ(report[2], "reason=-");
        else
            EXPECT_NE(report[2].find(c.Reason), std::string::npos) << report[2];
        if (std::string(c.Name) == "not a library") {
            EXPECT_EQ(report[2].find("No such file"), std::string::npos) << report[2];
        }
    }
}

} // namespace
