// krtio's command line as users of the Linux GPIO tools expect it, run as a real program
// against the simulated driver: short options and "--", negative numbers, level words,
// durations with units, --version, the names file, info, and watch's edges, clocks,
// format, debounce and idle timeout. One table of command lines with their exact output
// and exit status, then the cases that need a running watch.
#include "simdrv/SimState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedCards.h"

#include "carddrv/CardDriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// Builds the label that the table loops hand to SCOPED_TRACE, so that a failing row names its
// command line. Arguments are joined by single blanks without quoting: {"watch", "0", "--timeout",
// " 1"} shows as "krtio watch 0 --timeout  1", which a shell would split differently.
std::string Joined(const Args& args)
{
    std::string s = "krtio";
    for (const std::string& a : args)
        s += " " + a;
    return s;
}

// Counts newline characters, so a last line without one does not count. The waits on a running
// watch depend on this: Lines(...) == 1 holds only once the whole line has arrived.
long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Creates the parent directories first, since a names file lies two levels below the cards'
// directory. The stream is a temporary that closes at the end of the statement, so the text is in
// the file before a program started afterwards reads it. Binary mode keeps the "\r\n" in kNames0
// as it is.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the real krtio against cards that belong to one test. GoogleTest makes a new fixture object
// for each test, so registers, names files and the other files under Cards.Dir() are not shared
// between tests. The register helpers go to the simulated cards directly, so a test can set up and
// check levels without relying on krtio itself.
class KrtioCommandLine : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME points below the cards' own directory, so names files of the person running
    // the tests cannot change the results. The extra entries, such as "TZ=XYZ-2", follow the two
    // fixed ones.
    ChildProcess::Options Environment(Args extra = {}) const
    {
        ChildProcess::Options options;
        options.Env = {"LD_LIBRARY_PATH=" SIMDRV_LIBRARY_DIR, "XDG_CONFIG_HOME=" + Config().string()};
        options.Env.insert(options.Env.end(), extra.begin(), extra.end());
        return options;
    }

    // Puts the program's path in front as argv[0]; the arguments in the tables therefore start at
    // the subcommand or at a global option.
    static Args Command(const Args& args)
    {
        Args argv = {KRTIO_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    ProgramResult Run(const Args& args, Args env = {}) const { return RunProgram(Command(args), Environment(env)); }

    fs::path Config() const { return Cards.Dir() / "config"; }
    // Card N's names file where krtio looks for it.
    fs::path NamesFile(int card) const { return Config() / "krtio" / ("card" + std::to_string(card) + ".names"); }

    // One bit per channel, channel 0 lowest: 0x12 means that outputs 1 and 4 are on. The access is
    // four bytes wide even for the card with 12 channels.
    std::uint32_t Outputs(int card) { return Cards.Registers().Read(card, CARDDRV_REG_OUTPUTS, 4); }
    void SetOutputs(int card, std::uint32_t v) { Cards.Registers().Write(card, CARDDRV_REG_OUTPUTS, 4, v); }
    void SetInputs(int card, std::uint32_t v) { Cards.Registers().Write(card, CARDDRV_REG_INPUTS, 4, v); }

    SimulatedCards Cards; // the default cards: 0 with 24 channels, 1 with 12
};

// Takes the parser through a comment, an empty line, leading blanks, a tab and a double blank as
// separators, and trailing blanks before a CRLF. The tables rely on its numbers: door is input 0,
// lid-closed input 7, pump output 3 and fan.2 output 4.
const char kNames0[] = "# card 0 of the test bench\n"
                       "input 0 door\n"
                       "\n"
                       "input 7 lid-closed\n"
                       "output 3 pump\n"
                       "   output\t4  fan.2  \r\n";

// One row of the exact table. The fields are filled in this order by aggregate initialisation, so
// a new field belongs at the end with a default, or the existing rows shift.
struct Case {
    Args Command;
    int Exit;
    std::string Out;
    std::string Err;                   // exact
    // The default equals the value the loop writes before each row, so a row that leaves this out
    // also asserts that its command left card 0's outputs as they were.
    std::uint32_t OutputsAfter = 0x10; // card 0's output register afterwards (it starts at 0x10)
};

// Every row runs krtio to its end and compares all of stdout, all of stderr, the exit status and
// card 0's outputs. In these rows status 2 goes with a command line that cannot be understood, and
// status 1 with one that is understood but cannot be carried out, such as a channel the card lacks
// or an unreadable names file.
TEST_F(KrtioCommandLine, commandLinesGiveTheirExactOutputAndExitStatus)
{
    // Only card 0 gets a names file in the default place. Card 1 stays without one, which is what
    // makes "pump" unknown there.
    WriteFile(NamesFile(0), kNames0);
    WriteFile(Cards.Dir() / "other.names", "output 9 valve\n");
    WriteFile(Cards.Dir() / "broken.names", "output 1 a\ninput 1\n");
    const std::string other = (Cards.Dir() / "other.names").string();
    const std::string broken = (Cards.Dir() / "broken.names").string();
    const std::string usage = "krtio: set: '3=maybe' is not CH=LEVEL (LEVEL 1, 0, on, off, high, low, true, false, "
                              "active or inactive) (see krtio set --help)\n";
    // Expected words follow from the start value 0x10, which is output 4 on. "1=on" adds bit 1:
    // 0x10 | 0x02 = 0x12, so the JSON says before 16, written 18. "-w0x5" replaces the whole word,
    // which turns output 4 off. With --names other, valve is output 9: 0x10 | 0x200 = 0x210. A
    // pulse on output 3 goes from 0x10 to 0x18 and back, so its row keeps the default.
    const Case cases[] = {
        // --version, with the project's version.
        {{"--version"}, 0, "krtio " KRTIO_EXPECTED_VERSION "\nLicence: MIT\n", ""},
        {{"get", "-V"}, 0, "krtio " KRTIO_EXPECTED_VERSION "\nLicence: MIT\n", ""},
        // Short options, grouped or not, anywhere after the command; "--" ends them.
        {{"get", "-ox", "0"}, 0, "0x000010\n", ""},
        {{"get", "0", "-o", "-x"}, 0, "0x000010\n", ""},
        {{"get", "-o", "--", "0", "4", "3"}, 0, "1 0\n", ""},
        {{"set", "0", "-j", "1=on"}, 0, "{\"card\":0,\"before\":16,\"written\":18}\n", "", 0x12},
        {{"set", "0", "-w0x5"}, 0, "", "", 0x5},
        {{"list", "-Z"}, 2, "", "krtio: list: unknown option -Z (see krtio list --help)\n"},
        {{"get", "0", "--", "-x"}, 2, "", "krtio: get: '-x' is not a channel number or name (see krtio get --help)\n"},
        // Negative numbers are numbers, which the card does not have.
        {{"get", "0", "-1"}, 1, "", "krtio: channel -1 is not a channel of card 0 (channels 0-23)\n"},
        {{"set", "0", "-1=1"}, 1, "", "krtio: channel -1 is not a channel of card 0 (channels 0-23)\n"},
        {{"pulse", "0", "-5", "-m", "5"}, 1, "", "krtio: channel -5 is not a channel of card 0 (channels 0-23)\n"},
        {{"get", "-1"}, 1, "", "krtio: no card -1: cards are numbered from 0\n"},
        // Level words, in any case.
        {{"set", "0", "0=high", "1=TRUE", "2=active", "4=off"}, 0, "", "", 0x7},
        {{"set", "0", "4=Low", "5=on", "6=1"}, 0, "", "", 0x60},
        {{"set", "0", "4=inactive", "3=false", "2=0"}, 0, "", "", 0x0},
        {{"set", "0", "3=maybe"}, 2, "", usage},
        // Names from the card's file, for outputs (set, pulse, get -o) and inputs (get).
        {{"set", "0", "pump=on", "fan.2=1"}, 0, "", "", 0x18},
        {{"get", "0", "-o", "fan.2", "pump", "0"}, 0, "1 0 0\n", ""},
        {{"get", "0", "lid-closed", "door", "-j"},
         0,
         "{\"card\":0,\"register\":\"inputs\",\"word\":0,\"hex\":\"0x000000\",\"levels\":[{\"channel\":7,\"name\":"
         "\"lid-closed\",\"level\":0},{\"channel\":0,\"name\":\"door\",\"level\":0}]}\n",
         ""},
        {{"pulse", "0", "pump", "-m", "1ms", "-j"},
         0,
         "{\"card\":0,\"channel\":3,\"level\":1,\"ms\":1,\"restored\":0}\n",
         ""},
        {{"set", "0", "door=1"},
         2,
         "",
         "krtio: set: 'door' is not a channel number nor the name of an output of card 0 (names file " +
             NamesFile(0).string() + ")\n"},
        {{"set", "0", "pump=1", "3=0"}, 2, "", "krtio: set: channel 3 is named twice (see krtio set --help)\n"},
        {{"set", "0", "valve=1", "--names", other}, 0, "", "", 0x210},
        {{"set", "1", "pump=1"},
         2,
         "",
         "krtio: set: 'pump' is not a channel number nor the name of an output of card 1 (names file " +
             NamesFile(1).string() + ")\n"},
        {{"set", "0", "1=1", "--names", broken},
         1,
         "",
         "krtio: " + broken + ":2: expected 'input CH NAME' or 'output CH NAME'\n"},
        {{"get", "0", "--names", broken + ".missing"},
         1,
         "",
         "krtio: cannot read the names file " + broken + ".missing\n"},
        // Durations: units, or the option's old unit for a bare number; nothing looser.
        {{"pulse", "0", "1", "--ms", "0.002s", "-j"},
         0,
         "{\"card\":0,\"channel\":1,\"level\":1,\"ms\":2,\"restored\":0}\n",
         ""},
        {{"pulse", "0", "1", "--ms", "1500us", "-j"},
         0,
         "{\"card\":0,\"channel\":1,\"level\":1,\"ms\":1.5,\"restored\":0}\n",
         ""},
        {{"watch", "1", "-t", "1ms", "-i", "1.5ms"}, 0, "", "krtio: watching inputs 0-11 of card 1 every 1.5 ms\n"},
        {{"watch", "1", "--timeout=0.001", "--interval", "2"},
         0,
         "",
         "krtio: watching inputs 0-11 of card 1 every 2 ms\n"},
        {{"watch", "1", "--idle-timeout", "20ms"}, 0, "", "krtio: watching inputs 0-11 of card 1 every 15 ms\n"},
        {{"watch", "1", "-q", "--initial", "-t", "1ms"}, 0, "", "krtio: watching inputs 0-11 of card 1 every 15 ms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.Command));
        // Without this reset a row would start from what the previous row left behind, and the
        // expected words would depend on the order of the table.
        SetOutputs(0, 0x10);
        const ProgramResult r = Run(c.Command);
        EXPECT_EQ(r.ExitCode, c.Exit);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, c.Err);
        // Checked for failing rows too: "pump=1 3=0" must be refused before either level is
        // written.
        EXPECT_EQ(Outputs(0), c.OutputsAfter);
    }
}

// Here the second half of a row is only a part of the expected message. The first row spells out
// the full --timeout text; the rows after it check just the piece that differs, mostly the
// rejected value in quotes, so that blanks inside it stay visible.
TEST_F(KrtioCommandLine, looseNumbersAndWordsAreUsageErrors)
{
    // Some rows sit just outside a limit: 500us is below the interval's minimum of 1ms, and 61s
    // above the debounce's maximum of 60s. A bare 0.0000001 is in seconds, a tenth of a
    // microsecond. In "-j=1" the "=" is read as the next short option of a group, hence "unknown
    // option -=".
    const std::pair<Args, std::string> cases[] = {
        {{"watch", "0", "--timeout", " 1"},
         "--timeout takes a duration above 0, up to a year, such as 250ms or 1.5s "
         "(a bare number is seconds), not ' 1'"},
        {{"watch", "0", "--timeout", "+1"}, "not '+1'"},
        {{"watch", "0", "--timeout", "0x1p-4"}, "not '0x1p-4'"},
        {{"watch", "0", "--timeout", "1e3"}, "not '1e3'"},
        {{"watch", "0", "--timeout", "1."}, "not '1.'"},
        {{"watch", "0", "--timeout", "1s "}, "not '1s '"},
        {{"watch", "0", "--timeout", "0.0000001"}, "not '0.0000001'"},
        {{"watch", "0", "-t", "2h"}, "not '2h'"},
        {{"watch", "0", "-i", "500us"}, "--interval takes a duration from 1ms to 60s"},
        {{"watch", "0", "-p", "61s"}, "--debounce takes a duration up to 60s"},
        {{"watch", "0", "-e", "up"}, "--edges takes rising, falling or both, not 'up'"},
        {{"watch", "0", "--utc", "--localtime"}, "give one of --realtime, --utc and --localtime"},
        {{"watch", "0", "-F", "%T %q"}, "--format: '%q' is no placeholder"},
        {{"watch", "0", "-F", "100%"}, "--format: '%' is no placeholder"},
        {{"watch", "0", "-n"}, "-n needs a value"},
        {{"watch", "0", "-n", "-1"}, "--count takes a whole number from 1"},
        {{"watch", "0", "-q", "-j"}, "--quiet prints no events: give it no --format or --json"},
        {{"info", "--names", "x"}, "info: --names is for one card: give the card"},
        {{"info", "0", "3"}, "info: unexpected argument '3'"},
        {{"get", "0", "-j=1"}, "unknown option -="},
        {{"list", "--json=yes"}, "--json takes no value"},
    };
    for (const auto& [args, says] : cases) {
        SCOPED_TRACE(Joined(args));
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(says), std::string::npos) << r.Err;
        // Exactly one line: the message comes without the usage text after it. For the watch rows
        // it also shows that the watch did not begin, since that would add its "watching inputs"
        // line.
        EXPECT_EQ(Lines(r.Err), 1) << r.Err;
    }
    // One check after the loop covers all rows. The test sets no registers beforehand, so that a
    // state file found here can only come from the runs above.
    EXPECT_FALSE(fs::exists(Cards.StatePath())) << "a usage error asked the driver";
}

// Builds the expected listing of card 1 from the same words that were written to its registers,
// then uses it twice: as the whole output of "info 1" and as the tail of "info".
TEST_F(KrtioCommandLine, infoShowsEveryInputAndOutputWithItsLevelAndName)
{
    WriteFile(NamesFile(1), "input 2 start\noutput 11 lamp\n");
    // 0x005 turns on inputs 0 and 2, and 0x801 below turns on outputs 0 and 11. Each direction
    // thus has a named channel that is on, an unnamed one that is on, and unnamed ones that are
    // off.
    SetInputs(1, 0x005);
    SetOutputs(1, 0x801);
    std::string text = "1 0x0FC0 12 PCIe-KRT-12 (simulated)\n";
    // Channel numbers are padded to two places, and the name follows only where there is one: c =
    // 2 gives "  input   2 1 start", c = 10 gives "  input  10 0".
    for (int c = 0; c < 12; ++c)
        text += std::string("  input  ") + (c < 10 ? " " : "") + std::to_string(c) + " " +
                ((0x005 >> c) & 1 ? "1" : "0") + (c == 2 ? " start" : "") + "\n";
    for (int c = 0; c < 12; ++c)
        text += std::string("  output ") + (c < 10 ? " " : "") + std::to_string(c) + " " +
                ((0x801 >> c) & 1 ? "1" : "0") + (c == 11 ? " lamp" : "") + "\n";
    const ProgramResult one = Run({"info", "1"});
    EXPECT_EQ(one.ExitCode, 0) << one.Err;
    EXPECT_EQ(one.Out, text);

    // Every card of the family, each with its own names file.
    const ProgramResult all = Run({"info"});
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    // Card 0 has no names file in this test, so its line ends right after the level.
    EXPECT_TRUE(all.Out.starts_with("0 0x0FD0 24 PCIe-KRT-24 (simulated)\n  input   0 0\n")) << all.Out;
    EXPECT_TRUE(all.Out.ends_with(text)) << all.Out;
    // A heading and 24 inputs plus 24 outputs for card 0, then a heading and 12 plus 12 for card
    // 1: 74 lines.
    EXPECT_EQ(Lines(all.Out), 1 + 48 + 1 + 24);

    // The JSON is an array even when one card is asked for. The device ID appears as a number and
    // as text, 4032 being 0x0FC0, and a channel without a name has null instead of leaving the key
    // out.
    const ProgramResult json = Run({"info", "1", "--json"});
    EXPECT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_TRUE(json.Out.starts_with("[{\"index\":1,\"deviceId\":4032,\"deviceIdHex\":\"0x0FC0\",\"channels\":12,"
                                     "\"name\":\"PCIe-KRT-12 (simulated)\",\"lines\":[{\"direction\":\"input\","
                                     "\"channel\":0,\"level\":1,\"name\":null},"))
        << json.Out;
    EXPECT_NE(json.Out.find("{\"direction\":\"input\",\"channel\":2,\"level\":1,\"name\":\"start\"}"),
              std::string::npos);
    EXPECT_TRUE(json.Out.ends_with("{\"direction\":\"output\",\"channel\":11,\"level\":1,\"name\":\"lamp\"}]}]\n"))
        << json.Out;
}

// The option list in this JSON is also what theHelpAndTheManualPageDocumentEveryOption parses, so
// a change to its keys or their order affects both tests.
TEST_F(KrtioCommandLine, helpAsJsonListsTheOptionsAndCarriesTheText)
{
    const ProgramResult set = Run({"set", "--help", "--json"});
    EXPECT_EQ(set.ExitCode, 0);
    EXPECT_TRUE(set.Out.starts_with("{\"command\":\"set\",\"options\":[{\"long\":\"--help\",\"short\":\"-h\","
                                    "\"value\":null},"))
        << set.Out;
    EXPECT_NE(set.Out.find("{\"long\":\"--word\",\"short\":\"-w\",\"value\":\"WORD\"}"), std::string::npos);
    EXPECT_NE(set.Out.find(",\"usage\":\"Usage: krtio set CARD CH=LEVEL"), std::string::npos);
    // The usage text is the last member: its final line break is escaped inside the string, and a
    // real newline ends the output.
    EXPECT_TRUE(set.Out.ends_with("\\n\"}\n")) << set.Out;
    const ProgramResult program = Run({"-h", "-j"});
    EXPECT_TRUE(program.Out.starts_with(
        "{\"command\":null,\"commands\":[\"list\",\"info\",\"get\",\"set\",\"watch\",\"pulse\"],"))
        << program.Out;
    // The text itself says that watch polls, and how often.
    const ProgramResult watch = Run({"watch", "-h"});
    // The expected text contains the line break of the wrapped help, so rewrapping that paragraph
    // fails here even if the words stay the same.
    EXPECT_NE(watch.Out.find("watch polls the inputs every 15 ms (--interval), so a change\nshorter than the poll "
                             "interval is not seen"),
              std::string::npos)
        << watch.Out;
}

// A full disk: set switched the outputs, so it succeeds, and says what did not arrive;
// the commands that only print fail.
TEST_F(KrtioCommandLine, setSucceedsWhenOnlyItsResultCannotBePrinted)
{
    SetOutputs(0, 0);
    // The shell is needed only for the redirection; exec replaces it with krtio, so the exit
    // status and stderr are krtio's own. Writes to /dev/full fail with "no space left". The
    // arguments are pasted in unquoted and split by the shell, so they must not contain characters
    // special to it.
    const auto toFullDisk = [&](const std::string& args) {
        return RunProgram({"sh", "-c", std::string("exec '") + KRTIO_PATH + "' " + args + " > /dev/full"},
                          Environment());
    };
    const ProgramResult set = toFullDisk("set 0 2=1 --json");
    EXPECT_EQ(set.ExitCode, 0);
    EXPECT_EQ(set.Err, "krtio: the outputs of card 0 were switched, but the result could not be written to standard "
                       "output\n");
    // Output 2 is bit 2, 0x4: the switch took place although the report of it was lost.
    EXPECT_EQ(Outputs(0), 0x4u);
    const ProgramResult get = toFullDisk("get 0");
    EXPECT_EQ(get.ExitCode, 1);
    EXPECT_EQ(get.Err, "krtio: cannot write the results to standard output\n");
}

// Returns the raw bytes, or an empty string if the file cannot be opened. A missing file thus
// looks like an empty one, which is why the install test asserts that the files exist before it
// compares them.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where bash-completion and zsh look for a package's completions, as the package has them.
TEST_F(KrtioCommandLine, installPutsTheCompletionsWhereTheShellsLook)
{
    // A prefix inside the test's directory keeps the install away from the system's own
    // directories.
    const fs::path prefix = Cards.Dir() / "prefix";
    const ProgramResult install = RunProgram(
        {CMAKE_COMMAND, "--install", PROJECT_BINARY_DIR, "--prefix", prefix.string(), "--component", "programs"});
    ASSERT_EQ(install.ExitCode, 0) << install.Out << install.Err;
    const fs::path bash = prefix / "share" / "bash-completion" / "completions" / "krtio";
    const fs::path zsh = prefix / "share" / "zsh" / "vendor-completions" / "_krtio";
    ASSERT_TRUE(fs::exists(bash));
    ASSERT_TRUE(fs::exists(zsh));
    EXPECT_EQ(FileText(bash), FileText(fs::path(KRTIO_SOURCE_DIR) / "completion" / "krtio.bash"));
    EXPECT_EQ(FileText(zsh), FileText(fs::path(KRTIO_SOURCE_DIR) / "completion" / "_krtio"));
    // "complete -p" prints what is registered for krtio, and "&&" lets it run only if sourcing
    // succeeded. This shows that bash accepts the installed script and that it registers the
    // function _krtio.
    const ProgramResult loaded = RunProgram({"bash", "-c", "source '" + bash.string() + "' && complete -p krtio"});
    EXPECT_EQ(loaded.Out, "complete -F _krtio krtio\n") << loaded.Err;
}

// Every option the program takes (as its --help --json lists them) is in its command's help
// and in the manual page, long and short.
TEST_F(KrtioCommandLine, theHelpAndTheManualPageDocumentEveryOption)
{
    std::string page = FileText(fs::path(KRTIO_SOURCE_DIR) / "krtio.1");
    // The page's source writes hyphens as "\-". Turning "\-\-count" into "--count" lets the
    // searches below use option names as the program prints them.
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;)
        page.replace(at, 2, "-");
    for (const char* command : {"list", "info", "get", "set", "watch", "pulse"}) {
        SCOPED_TRACE(command);
        const ProgramResult json = Run({command, "--help", "--json"});
        const ProgramResult help = Run({command, "--help"});
        // Group 1 is the long name and group 2 the short one. An option with "short":null leaves
        // group 2 unmatched, and its str() is then empty, which selects the .B and .BI forms
        // below.
        const std::regex option(R"re(\{"long":"([-a-z]+)","short":(?:"(-.)"|null))re");
        long options = 0;
        for (std::sregex_iterator it(json.Out.begin(), json.Out.end(), option), end; it != end; ++it, ++options) {
            const std::string longName = (*it)[1].str();
            const std::string shortName = (*it)[2].str();
            // An option's entry in OPTIONS: ".BR -a \", \" --all", ".BR -n \", \" \"--count \" \\fIN",
            // ".B --initial" or ".BI --names \" FILE\"".
            const bool inPage =
                shortName.empty()
                    ? page.find("\n.B " + longName + "\n") != std::string::npos ||
                          page.find("\n.BI " + longName + " \"") != std::string::npos
                    : page.find("\n.BR " + shortName + " \", \" " + longName) != std::string::npos ||
                          page.find("\n.BR " + shortName + " \", \" \"" + longName + " ") != std::string::npos;
            EXPECT_TRUE(inPage) << longName << " has no entry in the manual page";
            // Comes after the manual page check on purpose: these three are excused only from the
            // command's help, not from the page.
            if (longName == "--help" || longName == "--json" || longName == "--version")
                continue; // told once, in the program's help
            EXPECT_NE(help.Out.find(longName), std::string::npos) << longName << " is not in the help";
            // Looks for the pair as the help prints it, for example "-w, --word", because a
            // two-character short name alone could match by chance elsewhere in the text.
            if (!shortName.empty()) {
                EXPECT_NE(help.Out.find(shortName + ", " + longName), std::string::npos) << shortName;
            }
        }
        // Guards against a loop that checks nothing: if the JSON changed shape and the pattern
        // stopped matching, the checks above would not run at all and the test would pass.
        EXPECT_GE(options, 4) << json.Out;
    }
}

// A pipe whose reader has gone: set's outputs are switched before it prints, so it ends with
// exit status 0 and says what did not arrive, instead of dying of SIGPIPE.
TEST_F(KrtioCommandLine, setSucceedsWhenTheReaderOfItsResultHasGone)
{
    SetOutputs(0, 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Closed before the child starts, so no reader exists at any time during its run and its first
    // write to the pipe is certain to fail.
    close(out[0]);
    // The child's stderr goes to a file, which can be read at leisure after it has ended.
    const std::string err = (Cards.Dir() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const Args args = Command({"set", "0", "7=on", "--json"});
    // The pointers refer to the strings in args, so args must stay alive and unchanged until the
    // spawn. posix_spawn wants arrays of char* that end in a null pointer, here and for envp.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // This is the child's entire environment; nothing is inherited from the test.
    // CARDDRV_SIM_STATE leads it to the same simulated cards that Outputs(0) reads below.
    std::vector<std::string> env = {"LD_LIBRARY_PATH=" SIMDRV_LIBRARY_DIR, "XDG_CONFIG_HOME=" + Config().string(),
                                    "CARDDRV_SIM_STATE=" + Cards.StatePath().string()};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // Takes argv[0] as a path without searching PATH, and returns an error number, not -1, when it
    // fails.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Must come before WEXITSTATUS, which means something only after a normal exit. A child killed
    // by SIGPIPE ends the test here with the signal's number.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileText(err), "krtio: the outputs of card 0 were switched, but the result could not be written to "
                             "standard output\n");
    EXPECT_EQ(Outputs(0), 0x80u);
}

// ---- watch ---------------------------------------------------------------------------

TEST_F(KrtioCommandLine, watchNamesTheEdgeTheCardTheChannelAndItsName)
{
    WriteFile(NamesFile(0), kNames0);
    // Input 0 (door) starts high, so the initial events show one level of 1 and two of 0.
    SetInputs(0, 0x1);
    ChildProcess watch(Command({"watch", "0", "door", "5", "lid-closed", "--initial", "-n", "3", "-i", "1"}),
                       Environment());
    // The inputs may change only after the watch has announced itself; an earlier change would end
    // up in the initial levels.
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Err()) == 1; })) << watch.Err();
    EXPECT_EQ(watch.Err(), "krtio: watching inputs 0 5 7 of card 0 every 1 ms\n");
    SetInputs(0, 0x80);
    // Three initial lines plus two changes: from 0x01 to 0x80 door falls and lid-closed rises.
    // Waiting for them keeps the next write out of the same poll.
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Out()) == 5; })) << watch.Out();
    // Adds input 5 (0x80 | 0x20), the third change, which ends the watch through -n 3.
    SetInputs(0, 0xA0);
    ASSERT_TRUE(watch.WaitForExit()) << watch.Out();
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Err();
    // Initial levels first (not counted), then the changes in channel order within a poll.
    const std::regex expected(R"([0-9]+\.[0-9]{6} initial 0 0 1 door
([0-9]+\.[0-9]{6}) initial 0 5 0
\1 initial 0 7 0 lid-closed
([0-9]+\.[0-9]{6}) falling 0 0 0 door
\2 rising 0 7 1 lid-closed
[0-9]+\.[0-9]{6} rising 0 5 1
)");
    EXPECT_TRUE(std::regex_match(watch.Out(), expected)) << watch.Out();
}

// How many times card 0's inputs were read with `value`, from the simulator's access log:
// the polls of watch that saw the value.
long ReadsOf(const SimulatedCards& cards, std::uint32_t value)
{
    // The whole log entry is compared, so the value must have the log's form of eight hexadecimal
    // digits: 0x4 is looked up as "r 0 4 4 0x00000004".
    char line[64];
    std::snprintf(line, sizeof line, "r 0 4 4 0x%08X", static_cast<unsigned>(value));
    const auto calls = cards.Accesses();
    return std::count(calls.begin(), calls.end(), std::string(line));
}

TEST_F(KrtioCommandLine, watchReportsOnlyTheEdgesAskedFor)
{
    // Has to come before the watch starts, as ReadsOf counts its polls from this log.
    Cards.LogAccesses();
    ChildProcess watch(Command({"watch", "0", "-e", "falling", "-n", "1", "-i", "1", "-F", "%E %o %e"}), Environment());
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Err()) == 1; })) << watch.Err();
    SetInputs(0, 0x4);
    // The rising edge is seen, not printed; the falling one ends the watch (-n 1).
    ASSERT_TRUE(watch.WaitUntil([&] { return ReadsOf(Cards, 0x4) >= 1; }));
    // Safe only after the wait above: a level that rises and falls between two polls is not seen,
    // so there would be no falling edge and the watch would not end.
    SetInputs(0, 0x0);
    ASSERT_TRUE(watch.WaitForExit()) << watch.Out();
    EXPECT_EQ(watch.ExitCode(), 0);
    EXPECT_EQ(watch.Out(), "falling 2 0\n");
}

// A level that does not hold for the debounce period is no change; one that holds is
// reported, with the time it was first seen.
TEST_F(KrtioCommandLine, watchWithDebounceLeavesOutShortPulses)
{
    Cards.LogAccesses();
    // With -n 1 the first event printed ends the watch. If the short pulse on input 1 were
    // reported, the output would be "rising 1" and the test would fail.
    ChildProcess watch(Command({"watch", "0", "-p", "150ms", "-n", "1", "-i", "1", "-F", "%E %o"}), Environment());
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Err()) == 1; })) << watch.Err();
    SetInputs(0, 0x2);
    ASSERT_TRUE(watch.WaitUntil([&] { return ReadsOf(Cards, 0x2) >= 2; })); // seen by two polls
    SetInputs(0, 0x0);
    ASSERT_TRUE(watch.WaitUntil([&] { return ReadsOf(Cards, 0x0) >= 3; }));
    // Input 3 stays high until the watch ends, so it outlasts the 150 ms and is the one change
    // reported.
    SetInputs(0, 0x8);
    ASSERT_TRUE(watch.WaitForExit()) << watch.Out();
    EXPECT_EQ(watch.ExitCode(), 0);
    EXPECT_EQ(watch.Out(), "rising 3\n");
}

TEST_F(KrtioCommandLine, watchEndsWhenNoChangeComesForItsIdleTimeout)
{
    Cards.LogAccesses();
    // Given neither -n nor --timeout, so only the idle timeout can end this watch.
    ChildProcess watch(Command({"watch", "0", "--idle-timeout", "300ms", "-i", "1", "-F", "%E %o"}), Environment());
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Err()) == 1; })) << watch.Err();
    SetInputs(0, 0x1);
    ASSERT_TRUE(watch.WaitUntil([&] { return Lines(watch.Out()) == 1; })) << watch.Out();
    // The 20 seconds are the test's own limit, far above the 300 ms so that a slow machine does
    // not fail it.
    ASSERT_TRUE(watch.WaitForExit(std::chrono::seconds(20))) << "no end after the idle timeout";
    EXPECT_EQ(watch.ExitCode(), 0);
    EXPECT_EQ(watch.Out(), "rising 0\n");
}

// Tells the loop how to read the captured time: seconds of the monotonic clock, seconds since the
// epoch, or a calendar date and time.
enum class Stamp { Monotonic, Epoch, Iso };

struct ClockCase {
    Args Options;
    std::vector<std::string> Env;
    // Group 1 leaves out the "Z" or "+02:00" that follows an ISO time; the pattern checks that
    // suffix itself, and the loop only parses the part before it.
    std::string Pattern; // of the whole output; the time as group 1
    Stamp Kind;
    int OffsetSeconds = 0; // of an ISO time from UTC
};

// --initial with a short --timeout prints one event at once: its timestamp in each form.
TEST_F(KrtioCommandLine, watchTimestampsAreMonotonicOrOfTheWallClockAsAsked)
{
    WriteFile(NamesFile(1), "input 4 start\n");
    SetInputs(1, 0x10);
    // Has no group of its own, so that group 1 stays the one added around it in each pattern.
    const std::string iso = R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{6})";
    // The sign in a POSIX TZ value is the reverse of the printed one: "XYZ-2" lies two hours east
    // of UTC, printed as +02:00 and 7200 seconds, and "XYZ+3:30" lies west, -03:30 or -(3 * 3600 +
    // 30 * 60) = -12600. In the last row only the local time is captured; the UTC time after it is
    // checked for its form alone.
    const ClockCase cases[] = {
        {{}, {}, R"(([0-9]+\.[0-9]{6}) initial 1 4 1 start\n)", Stamp::Monotonic},
        {{"--realtime"}, {}, R"(([0-9]+\.[0-9]{6}) initial 1 4 1 start\n)", Stamp::Epoch},
        {{"--utc"}, {}, "(" + iso + ")Z initial 1 4 1 start\n", Stamp::Iso},
        {{"--localtime"}, {"TZ=XYZ-2"}, "(" + iso + R"()\+02:00 initial 1 4 1 start\n)", Stamp::Iso, 7200},
        {{"--localtime"}, {"TZ=XYZ+3:30"}, "(" + iso + R"()-03:30 initial 1 4 1 start\n)", Stamp::Iso, -12600},
        {{"--json"},
         {},
         R"re(\{"time":([0-9]+\.[0-9]{6}),"event":"initial","card":1,"channel":4,"name":"start","level":1\}\n)re",
         Stamp::Monotonic},
        {{"--json", "--utc"},
         {},
         R"re(\{"time":"()re" + iso + R"re()Z","event":"initial","card":1,"channel":4,"name":"start","level":1\}\n)re",
         Stamp::Iso},
        {{"-F", "%S|%s|%u|%e|%E|%c|%o|%l|%%"},
         {},
         R"(([0-9]+\.[0-9]{6})\|[0-9]+\|[0-9]{6}\|1\|initial\|1\|4\|start\|%\n)",
         Stamp::Monotonic},
        {{"-F", "%L %U"}, {"TZ=XYZ-1"}, "(" + iso + R"()\+01:00 )" + iso + "Z\n", Stamp::Iso, 3600},
    };
    for (const ClockCase& c : cases) {
        Args args = {"watch", "1", "start", "--initial", "-t", "1ms"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        SCOPED_TRACE(Joined(args));
        const ProgramResult r = Run(args, c.Env);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        std::smatch m;
        // The matches in m point into r.Out, so r must outlive them. ASSERT stops here on a
        // mismatch, because the code below needs group 1.
        ASSERT_TRUE(std::regex_match(r.Out, m, std::regex(c.Pattern))) << r.Out;
        const std::string time = m[1].str();
        if (c.Kind == Stamp::Iso) {
            std::tm fields{};
            // The format ends at the seconds; the fraction is left unparsed, which does no harm as
            // only a null result counts as failure.
            ASSERT_NE(strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &fields), nullptr) << time;
            // timegm takes the fields as UTC, so a local time comes out too large by its offset.
            // 14:00:00 printed with +02:00 is read as 14:00 UTC, and taking off 7200 seconds gives
            // the true 12:00.
            const long long utc = static_cast<long long>(timegm(&fields)) - c.OffsetSeconds;
            // The event happened before this line runs, so its time cannot lie in the future; the
            // next check allows up to 60 seconds for a slow run.
            EXPECT_LE(utc, static_cast<long long>(std::time(nullptr)));
            EXPECT_GT(utc, static_cast<long long>(std::time(nullptr)) - 60);
        } else {
            const double stamp = std::stod(time);
            // On Linux steady_clock counts from a start common to all processes, so krtio's
            // monotonic stamp can be compared with this process's clock.
            const auto since = c.Kind == Stamp::Monotonic ? std::chrono::steady_clock::now().time_since_epoch()
                                                          : std::chrono::system_clock::now().time_since_epoch();
            const double now = std::chrono::duration<double>(since).count();
            EXPECT_LE(stamp, now);
            EXPECT_GT(stamp, now - 60);
        }
    }
}

} // namespace
