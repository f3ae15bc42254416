// The Windows programs' windows under Wine: a message box holds every window of the
// program until it is answered; the secondary windows belong to the main window; the
// photograph lies where the Linux build puts it, maximised and restored; the help text
// wraps inside its box.
//
// Run by tools/test-windows.sh, as the rest of WineE2ETest.
#include "WineSession.h"

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/JPEGImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>

namespace {

using namespace wine_e2e;

const char* const kGuideTitle = "Card Guide";
const char* const kSetupTitle = "Setup";
const char* const kHelpTitle = "Instructions for Settings utility";
const char* const kCardsTitle = "PCIe-KRT-24 Cards installed";
const char* const kCalibTitle = "Calibration view";
const char* const kFailureTitle = "Total A/D failure";
constexpr int kBoardW = 600, kBoardH = 424;

// What xprop says of one property of an X window (given as xdotool prints its id).
std::string Property(const VirtualDisplay& display, const std::string& id, const std::string& name)
{
    return display.Run("xprop -id " + id + " " + name);
}

// The window that an X window is transient for, as a number (0: none).
unsigned long TransientFor(const VirtualDisplay& display, const std::string& id)
{
    const std::string line = Property(display, id, "WM_TRANSIENT_FOR");
    const std::size_t hex = line.find("0x");
    return hex == std::string::npos ? 0 : std::stoul(line.substr(hex), nullptr, 16);
}

bool SkipsTaskbar(const VirtualDisplay& display, const std::string& id)
{
    return Property(display, id, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos;
}

// The card guide on the simulated driver (the switchbox's cards), under Wine.
class CardGuideUnderWine : public SwitchboxUnderWine {
protected:
    bool Visible(const std::string& title) const { return !display->WindowNamed(title).empty(); }
};

// The secondary windows are owned by the main window: Wine makes an owned window transient
// for its owner's X window, keeps it off the task bar and hides it while the owner is
// minimised (on Windows: no task-bar button, minimised and restored with the owner). A
// message box belongs to the window the user is at, and while it is up no other window of
// the program takes a click: here the main window's menu bar, which opens its menu again
// once the box is answered.
TEST_F(CardGuideUnderWine, secondaryWindowsBelongToTheMainWindowAndABoxHoldsThemAll)
{
    ASSERT_GT(Start("cardguide.exe", simEnv), 0);
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] { return Visible(kGuideTitle) && Visible(kHelpTitle) && Visible(kCardsTitle); }, kDeadline))
        << "the card guide, its help and its cards window did not all open";
    ASSERT_TRUE(display->MenuKeysTo(kGuideTitle, "alt+c", "v")) << "the Calibration menu did not open";
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Visible(kCalibTitle); }, kDeadline)) << "no calibration view";
    Save("cardguide-windows");

    const std::string main = display->WindowNamed(kGuideTitle);
    EXPECT_EQ(TransientFor(*display, main), 0u);
    EXPECT_FALSE(SkipsTaskbar(*display, main)) << "the main window has no task-bar entry";
    for (const char* title : {kHelpTitle, kCardsTitle, kCalibTitle}) {
        const std::string id = display->WindowNamed(title);
        EXPECT_EQ(TransientFor(*display, id), std::stoul(main)) << title << " does not belong to the main window";
        EXPECT_TRUE(SkipsTaskbar(*display, id)) << title << " has a task-bar entry of its own";
        // Their layouts' stay-on-top style holds as on Linux.
        EXPECT_NE(Property(*display, id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos)
            << title << " is not on top";
    }
    EXPECT_EQ(Property(*display, main, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);

    // The calibration view, active, reads no channel: the failure box comes up, owned by it.
    QRect view;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return (view = display->ClientOf(kCalibTitle)).width() > 0; }, 10s));
    display->Click(view.x() + 16, view.y() + 174); // "Simulate a missing card"
    display->Click(view.x() + 241, view.y() + 20); // Start
    std::string box;
    ASSERT_TRUE(
        VirtualDisplay::WaitFor([&] { return !(box = display->WindowNamed(kFailureTitle)).empty(); }, kDeadline))
        << "no failure box";
    EXPECT_EQ(TransientFor(*display, box), std::stoul(display->WindowNamed(kCalibTitle)))
        << "the box does not belong to the calibration view, the window the user was at";
    Save("cardguide-failure-box");

    // The main window's File menu, first in its menu bar at the top of its X window (the
    // cards window and the calibration view open over the others).
    const QRect guide = display->ClientOf(kGuideTitle);
    const QPoint fileMenu = guide.topLeft() + QPoint(12, 9);
    display->Click(fileMenu.x(), fileMenu.y());
    EXPECT_FALSE(VirtualDisplay::WaitFor([&] { return display->MenuShown(); }, 3s))
        << "the main window's menu opened behind the box";
    EXPECT_TRUE(Visible(kFailureTitle));

    display->KeysTo(kFailureTitle, "Escape"); // Cancel
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !Visible(kFailureTitle); }, kDeadline))
        << "Cancel did not close it";
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            display->Click(fileMenu.x(), fileMenu.y());
            return VirtualDisplay::WaitFor([&] { return display->MenuShown(); }, 3s);
        },
        kDeadline))
        << "the main window's menu does not open once the box is answered";
    Save("cardguide-menu-after-box");
    display->Run("xdotool key Escape");
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->MenuShown(); }, kDeadline));

    // Minimised, the main window takes its windows along; restored, it brings them back.
    auto secondaries = [&](bool shown) {
        for (const char* title : {kHelpTitle, kCardsTitle, kCalibTitle})
            if (Visible(title) != shown)
                return false;
        return true;
    };
    display->Run("xdotool windowminimize " + main);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return secondaries(false); }, kDeadline))
        << "a window stayed on the screen when the main window was minimised";
    display->Run("xdotool windowactivate " + main);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return Visible(kGuideTitle) && secondaries(true); }, kDeadline))
        << "the windows did not come back with the main window";
}

// The settings program's photograph and help window.
class SettingsWindowsUnderWine : public WineEndToEnd {
protected:
    void SetUp() override
    {
        WineEndToEnd::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        std::ifstream in(CARD_JPEG, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        photo.LoadFromBytes(bytes.data(), bytes.size());
        ASSERT_EQ(photo.Width(), kBoardW);
    }

    // Where the photograph's first row is on the screen.
    bool FindBoard(const QImage& shot, QPoint& at) const
    {
        const std::uint8_t* first = photo.Bitmap().ScanLine(0);
        auto same = [&](int x, int y, int px) {
            const QRgb p = shot.pixel(x, y);
            const std::uint8_t* bgr = first + 4 * px;
            return qRed(p) == bgr[2] && qGreen(p) == bgr[1] && qBlue(p) == bgr[0];
        };
        for (int top = 0; top + kBoardH <= shot.height(); ++top)
            for (int left = 0; left + kBoardW <= shot.width(); ++left) {
                bool match = true;
                for (int x = 0; x < kBoardW && match; x += 23)
                    match = same(left + x, top, x);
                if (match) {
                    at = {left, top};
                    return true;
                }
            }
        return false;
    }

    struct Place {
        QPoint Screen;   // the photograph's top-left corner on the screen
        QPoint InWindow; // the same, from the top-left corner of the window's X window
    };

    // The photograph of the window titled Setup, maximised as it opens, then restored by a
    // double click on the window manager's title bar, then made smaller. The help window
    // opens over the photograph's middle, not over its first row.
    void Measure(Place& maximised, Place& restored)
    {
        QRect client;
        ASSERT_TRUE(
            VirtualDisplay::WaitFor([&] { return (client = display->ClientOf(kSetupTitle)).width() > 0; }, kDeadline))
            << "no Setup window";
        QPoint at;
        ASSERT_TRUE(VirtualDisplay::WaitFor(
            [&] { return FindBoard(display->Screenshot(), at) && !display->ClientOf(kHelpTitle).isEmpty(); },
            kDeadline))
            << "the photograph is not on the screen";
        client = display->ClientOf(kSetupTitle);
        maximised = {at, at - client.topLeft()};

        const QRect whole = client;
        display->Run("xdotool mousemove " + std::to_string(whole.x() + 200) + " " + std::to_string(whole.y() - 10) +
                     " click --repeat 2 --delay 80 1");
        ASSERT_TRUE(VirtualDisplay::WaitFor(
            [&] { return (client = display->ClientOf(kSetupTitle)).size() != whole.size() && client.width() > 0; },
            kDeadline))
            << "the window was not restored";
        // Once restored, the photograph moves to the new centre when it paints next.
        QPoint last{-1, -1};
        ASSERT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                QPoint now;
                if (!FindBoard(display->Screenshot(), now))
                    return false;
                const bool settled = now == last;
                last = now;
                return settled;
            },
            kDeadline))
            << "the photograph is not on the screen once restored";
        client = display->ClientOf(kSetupTitle);
        restored = {last, last - client.topLeft()};

        // Made 200 × 100 smaller, the photograph moves to the new centre: 100 left, 50 up.
        display->Run("xdotool windowsize " + display->WindowNamed(kSetupTitle) + " " +
                     std::to_string(client.width() - 200) + " " + std::to_string(client.height() - 100));
        const QRect before = client;
        QPoint now;
        EXPECT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                client = display->ClientOf(kSetupTitle);
                if (client.size() != before.size() - QSize(200, 100) || !FindBoard(display->Screenshot(), now))
                    return false;
                const QPoint moved = (now - client.topLeft()) - restored.InWindow;
                return std::abs(moved.x() + 100) <= 1 && std::abs(moved.y() + 50) <= 1;
            },
            kDeadline))
            << "not re-centred when the window shrank: at " << (now - client.topLeft()).x() << ","
            << (now - client.topLeft()).y() << " in a window " << client.width() << "x" << client.height()
            << ", before at " << restored.InWindow.x() << "," << restored.InWindow.y() << " in " << before.width()
            << "x" << before.height();
    }

    TJPEGImage photo;
};

// Maximised, the photograph lies on the Linux build's pixel under the same window manager;
// made smaller, the window repaints it and it moves to the new centre (the board centres
// itself when it paints), as it does when the window grows.
// Restored, Wine places the window by its own classic frame (4-pixel border, 23-pixel
// caption), which the window manager then replaces by its own, so the window itself lies
// a few pixels away from where the Linux build's does; the photograph is on the same pixel
// of its window. (On Windows the frame is the system's own, and there is no other.)
TEST_F(SettingsWindowsUnderWine, photographLiesWhereTheLinuxBuildPutsItMaximisedAndRestored)
{
    Place linuxMax, linuxRestored;
    const pid_t linuxPid = display->Launch(SETTINGS_BINARY);
    ASSERT_GT(linuxPid, 0);
    Measure(linuxMax, linuxRestored);
    ASSERT_FALSE(HasFatalFailure());
    kill(linuxPid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(VirtualDisplay::WaitExit(linuxPid, kDeadline, &status));
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return display->WindowNamed(kSetupTitle).empty(); }, kDeadline));

    Place wineMax, wineRestored;
    ASSERT_GT(Start("settings.exe", {}), 0);
    Measure(wineMax, wineRestored);
    ASSERT_FALSE(HasFatalFailure());
    Save("settings-made-smaller");

    auto near = [](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1; };
    auto text = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    EXPECT_TRUE(near(wineMax.Screen, linuxMax.Screen))
        << "maximised at " << text(wineMax.Screen) << ", the Linux build's at " << text(linuxMax.Screen);
    // The photograph centres on the window's outer width, and Wine's outer rectangle keeps
    // its own 4-pixel side borders around the client that the window manager frames: a
    // restored window that keeps the client size it had shows it up to 4 pixels right of
    // the Linux build's. (On Windows the outer width is the system's frame, the one shown.)
    EXPECT_LE(std::abs(wineRestored.InWindow.x() - linuxRestored.InWindow.x()), 4)
        << "restored at " << text(wineRestored.InWindow) << " in its window, the Linux build's at "
        << text(linuxRestored.InWindow);
    EXPECT_LE(std::abs(wineRestored.InWindow.y() - linuxRestored.InWindow.y()), 4)
        << "restored at " << text(wineRestored.InWindow) << " in its window, the Linux build's at "
        << text(linuxRestored.InWindow);
}

// Wine's rich edit, made at its final size with the vertical bar reserved and given its text
// afterwards, wraps the text as if the bar took no room, and the ends of the longest lines
// go under the bar. Wrapped inside the box, no text comes near the bar: the strip just left
// of it holds the box's grey only.
TEST_F(SettingsWindowsUnderWine, helpTextWrapsInsideItsBoxNotUnderTheScrollBar)
{
    ASSERT_GT(Start("settings.exe", {}), 0);
    // At 1280 × 1024 the help window's client area is 488 × 221; its text box spans the
    // width, 156 high from 24 below the top, in a 2-pixel edge, with a 16-pixel bar at the
    // right.
    auto textBox = [](const QRect& help) { return QRect(help.x() + 2, help.y() + 24 + 2, 488 - 4 - 16, 156 - 4); };
    auto dark = [](const QImage& shot, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(shot.pixel(x, y)) < 160;
        return n;
    };
    // Painted, and where it stays: Wine may still move the window once it is on the screen.
    QRect help;
    QImage shot;
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            help = display->ClientOf(kHelpTitle);
            shot = display->Screenshot();
            return help.size() == QSize(488, 221) && display->ClientOf(kHelpTitle) == help &&
                   dark(shot, textBox(help)) > 500;
        },
        kDeadline))
        << "the help text is not on the screen: " << help.width() << "x" << help.height();
    const QRect text = textBox(help);
    const QRect strip(text.right() - 12, text.top(), 12, text.height());
    Save("settings-help-wrapped");
    EXPECT_EQ(dark(shot, strip), 0) << "text runs under the scroll bar";
    if (HasFailure() && !Env("SCREENSHOT_DIR").empty())
        shot.save(QString::fromStdString(Env("SCREENSHOT_DIR") + "/settings-help-under-bar.png"));
}

} // namespace
