// The real settings program where desktops differ from the one it was laid out on: a
// 640×480 screen, twice the scale, no fonts at all (so none of the layouts' font names
// exists), the C locale and a Turkish one (dotless i, decimal comma). Each time the
// Connector's popup is opened and closed a hundred times by the pointer: the program
// must stay up, its memory must stay flat after a warm-up, and its windows on the screen.
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kHelpTitle = "Instructions for Settings utility";
constexpr int kBoardW = 600, kBoardH = 424, kMenuBarH = 19;
// The centre of the Connector highlight on the board image.
constexpr int kRingCentreX = 16 + 105 / 2, kRingCentreY = 72 + 241 / 2;
constexpr int kCycles = 100, kWarmUpCycles = 20;
// Memory a few hundred popups may add after the warm-up (allocator slack, X replies).
constexpr long kRssGrowthKb = 1024;
// Built with AddressSanitizer (the program too: one build), freed memory is held in
// quarantine, so RSS grows by design; the bound is checked by the normal build's run.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRssMeaningful = false;
#else
constexpr bool kRssMeaningful = true;
#endif

struct Environment {
    const char* Name;
    QSize Screen; // physical pixels
    int Scale;    // QT_SCALE_FACTOR
    const char* Locale;
};
void PrintTo(const Environment& e, std::ostream* os) { *os << e.Name; }

// One xdotool command that moves the pointer from `from` to `to` in eight steps.
std::string Walk(QPoint from, QPoint to)
{
    std::string command = "xdotool";
    for (int step = 1; step <= 8; ++step)
        command += " mousemove " + std::to_string(from.x() + (to.x() - from.x()) * step / 8) + " " +
                   std::to_string(from.y() + (to.y() - from.y()) * step / 8);
    return command;
}

long RssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

class OddEnvironment : public ::testing::TestWithParam<Environment> {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/odd-environment-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        work = dir;
        // A font configuration whose only folder is empty: no font of any name exists.
        fs::create_directories(work / "fonts");
        std::ofstream(work / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (work / "fonts").string() << "</dir><cachedir>"
            << (work / "fontcache").string() << "</cachedir></fontconfig>\n";
    }

    void TearDown() override
    {
        display.reset();
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

    // The locale's environment; a locale the system lacks is compiled into the work folder.
    std::vector<std::string> LocaleEnvironment(const std::string& locale)
    {
        std::vector<std::string> env = {"LANG=" + locale, "LC_ALL=" + locale};
        if (locale == "C")
            return env;
        const fs::path locales = work / "locales";
        fs::create_directories(locales);
        const std::string dot = locale.substr(0, locale.find('.'));
        const std::string command = "localedef -c -i " + dot + " -f UTF-8 '" + (locales / locale).string() +
                                    "' >/dev/null 2>&1; LOCPATH='" + locales.string() + "' LC_ALL=" + locale +
                                    " locale decimal_point 2>&1";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p))
                out += buf;
            pclose(p);
        }
        EXPECT_EQ(out, ",\n") << "the " << locale << " locale could not be made (package 'locales')";
        env.push_back("LOCPATH=" + locales.string());
        return env;
    }

    bool Visible(const std::string& title) { return !display->WindowNamed(title).empty(); }
    bool Alive()
    {
        int status;
        return waitpid(pid, &status, WNOHANG) == 0;
    }

    // Every window of the program that is mapped lies within the screen.
    void ExpectWindowsOnScreen(const QSize& screen)
    {
        std::istringstream ids(display->Run("xdotool search --onlyvisible --pid " + std::to_string(pid)));
        int windows = 0;
        for (std::string id; std::getline(ids, id);) {
            const std::string info = display->Run("xwininfo -id " + id);
            auto number = [&](const std::string& key) {
                const std::size_t at = info.find(key);
                return at == std::string::npos ? -100000 : std::atoi(info.c_str() + at + key.size());
            };
            const QRect r(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                          number("Height:"));
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(r))
                << "window " << id << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            ++windows;
        }
        EXPECT_GT(windows, 0);
    }

    fs::path work;
    std::unique_ptr<VirtualDisplay> display;
    pid_t pid = -1;
};

TEST_P(OddEnvironment, popupOpenedAndClosedByThePointerAHundredTimes)
{
    const Environment& e = GetParam();
    const int s = e.Scale;
    display = std::make_unique<VirtualDisplay>(VirtualDisplay::WindowManager::None, e.Screen);
    ASSERT_TRUE(display->Ok()) << "no virtual display";
    std::vector<std::string> env = LocaleEnvironment(e.Locale);
    env.push_back("FONTCONFIG_FILE=" + (work / "fonts.conf").string());
    env.push_back("QT_SCALE_FACTOR=" + std::to_string(s));
    env.push_back(std::string("LD_LIBRARY_PATH=") + SIMDRV_DIR);
    pid = display->Launch(SETTINGS_BINARY, env);
    ASSERT_GT(pid, 0);

    // Past the help window: its Start button demonstrates the Connector, whose popup opens
    // pinned; Done closes it.
    QRect help;
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] { return Alive() && Visible(kHelpTitle) && !(help = display->ClientOf(kHelpTitle)).isEmpty(); }, 30s))
        << "the help window did not open";
    ExpectWindowsOnScreen(e.Screen);
    display->Click(help.center().x(), help.bottom() - s * (8 + 12));
    QRect popup;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !(popup = display->ClientOf("Connector")).isEmpty(); }, 10s))
        << "Start did not open the Connector's popup";
    display->Click(popup.x() + s * (169 + 29), popup.y() + s * (74 + 12));
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !Visible("Connector"); }, 10s)) << "Done did not close it";

    // The board is centred on the maximised window's size, below its menu bar.
    const QRect main = display->ClientOf("Setup");
    ASSERT_FALSE(main.isEmpty());
    const int width = main.width() / s, height = main.height() / s;
    const QPoint ring(main.x() + s * ((width - kBoardW) / 2 + kRingCentreX),
                      main.y() + s * (kMenuBarH + (height - kBoardH) / 2 + kRingCentreY));
    const QPoint away(main.x() + s * 4, ring.y()); // left of the photograph

    long warm = 0, highest = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // In and out in small steps, as a hand moves.
        display->Run(Walk(away, ring));
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !Alive() || Visible("Connector"); }, 10s));
        ASSERT_TRUE(Alive()) << "the program ended";
        if (cycle % 50 == 0)
            ExpectWindowsOnScreen(e.Screen);
        display->Run(Walk(ring, away));
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !Alive() || !Visible("Connector"); }, 10s));
        ASSERT_TRUE(Alive()) << "the program ended";

        const long rss = RssKb(pid);
        if (cycle == kWarmUpCycles)
            warm = rss;
        if (cycle >= kWarmUpCycles)
            highest = std::max(highest, rss);
    }
    if (kRssMeaningful) {
        EXPECT_LE(highest - warm, kRssGrowthKb)
            << "RSS " << warm << " kB after the warm-up, up to " << highest << " kB";
    }
    ExpectWindowsOnScreen(e.Screen);
    std::cout << e.Name << ": RSS " << warm << " kB after " << kWarmUpCycles << " cycles, highest " << highest
              << " kB over " << kCycles << "\n";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OddEnvironment,
                         ::testing::Values(Environment{"smallScreenInTheCLocale", QSize(640, 480), 1, "C"},
                                           Environment{"doubleScaleInTurkish", QSize(1280, 1024), 2, "tr_TR.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
