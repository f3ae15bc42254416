#pragma once

// What the end-to-end checks of the Windows programs under Wine share: where the programs
// are and how they start (tools/test-windows.sh provides WINDOWS_PROGRAMS, WINE_RUN and
// the Wine prefix), a virtual display with a window manager per test, screenshots into
// SCREENSHOT_DIR, and the switchbox on the simulated driver with cardsim.exe reading it.
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/types.h>

namespace wine_e2e {

using namespace std::chrono_literals;

// Wine starts a program in a second or two, more on a busy machine.
constexpr auto kDeadline = 60s;
inline const char* const kSwitchboxTitle = "PCIe-KRT-12/24 Switchbox";

inline std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

inline std::string Program(const std::string& name) { return Env("WINDOWS_PROGRAMS") + "/bin/" + name; }

// A file of the 32-bit build (WINDOWS_PROGRAMS_I686), for the checks that mix bitnesses.
inline std::string Program32(const std::string& name) { return Env("WINDOWS_PROGRAMS_I686") + "/bin/" + name; }

// A Unix path as Wine's Z: drive shows it.
inline std::string WindowsPath(const std::string& path)
{
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

// Pixels of the help text's dark grey title colour in a rectangle of the screen: the help
// text is painted.
inline int DarkGreyPixels(const QImage& shot, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y < r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            n += qRed(p) == 64 && qGreen(p) == 64 && qBlue(p) == 64;
        }
    return n;
}

class WineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Env("WINDOWS_PROGRAMS").empty() || Env("WINE_RUN").empty() || Env("WINEPREFIX").empty())
            GTEST_FAIL() << "run through tools/test-windows.sh (WINDOWS_PROGRAMS, WINE_RUN, WINEPREFIX)";
        display = std::make_unique<VirtualDisplay>(VirtualDisplay::WindowManager::Openbox);
        ASSERT_TRUE(display->Ok()) << "no virtual display";
    }

    void TearDown() override
    {
        if (HasFailure())
            Save("failure");
        display.reset();
    }

    pid_t Start(const std::string& exe, const std::vector<std::string>& env)
    {
        const pid_t pid = display->LaunchCommand({Env("WINE_RUN"), Program(exe)}, env);
        EXPECT_GT(pid, 0);
        return pid;
    }

    void Save(const std::string& name)
    {
        const std::string dir = Env("SCREENSHOT_DIR");
        if (dir.empty() || !display)
            return;
        std::filesystem::create_directories(dir);
        display->Screenshot().save(QString::fromStdString(dir + "/" + name + ".png"));
    }

    std::unique_ptr<VirtualDisplay> display;
};

// The switchbox on the simulated driver with the cards of SWITCHBOX_CONFIG, its registers
// in a folder of the test's own.
class SwitchboxUnderWine : public WineEndToEnd {
protected:
    void SetUp() override
    {
        WineEndToEnd::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        char dir[] = "/tmp/switchbox-wine-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        work = dir;
        simEnv = {"CARDDRV_SIM_CONFIG=" + WindowsPath(SWITCHBOX_CONFIG),
                  "CARDDRV_SIM_STATE=" + WindowsPath(work + "/sim/state")};
    }

    void TearDown() override
    {
        WineEndToEnd::TearDown();
        if (!work.empty())
            std::filesystem::remove_all(work);
    }

    // cardsim.exe's answer to `args` on the test's simulated cards, without the line end.
    std::string Cardsim(const std::string& args) const
    {
        std::string command;
        for (const std::string& e : simEnv)
            command += e.substr(0, e.find('=') + 1) + "'" + e.substr(e.find('=') + 1) + "' ";
        std::string out = display->Run(command + "'" + Env("WINE_RUN") + "' '" + Program("cardsim.exe") + "' " + args);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
            out.pop_back();
        return out;
    }
    std::string Outputs() const { return Cardsim("outputs 0"); }

    void ClickAt(int x, int y) const { display->Click(client.x() + x, client.y() + y); }

    QImage Region(const QImage& shot, int x, int y, int w, int h) const
    {
        return shot.copy(client.x() + x, client.y() + y, w, h);
    }

    // Starts switchbox.exe with env and waits until its window is painted.
    void StartAndWaitForPaint(const std::vector<std::string>& env)
    {
        ASSERT_GT(Start("switchbox.exe", env), 0);
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !(client = display->ClientOf(kSwitchboxTitle)).isEmpty(); },
                                            kDeadline))
            << "no switchbox window";
        ASSERT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                const QImage shot = display->Screenshot();
                return Region(shot, 424, 16, 80, 21) != Region(shot, 424, 230, 80, 21);
            },
            kDeadline))
            << "the window was not painted";
    }

    // Starts switchbox.exe and presses Go until the first card's boxes are shown. Wine may
    // still be settling the window when it first shows, so Go is pressed until they are.
    void StartAndGo()
    {
        StartAndWaitForPaint(simEnv);
        ASSERT_FALSE(HasFatalFailure());
        auto outputBoxShown = [&] {
            const QImage box = Region(display->Screenshot(), 2 + 40 * 4, 141, 17, 21);
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x)
                    if (box.pixel(x, y) != box.pixel(0, 0))
                        return true;
            return false;
        };
        ASSERT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                client = display->ClientOf(kSwitchboxTitle);
                ClickAt(464, 26);
                return VirtualDisplay::WaitFor(outputBoxShown, 5s);
            },
            kDeadline))
            << "Go did not show the boxes";
    }

    // Go, then a click on output 4: the simulated card (e2e.conf) reads it back, its bits
    // 24-31 cleared by the switchbox's first write.
    void ClickedOutputReachesTheDriver(const std::string& screenshot)
    {
        StartAndGo();
        ASSERT_FALSE(HasFatalFailure());
        std::string outputs = Outputs();
        EXPECT_EQ(outputs, "0xFF00000A") << "the simulated card's outputs before any click";
        const QPoint box = OutputBox(4);
        ClickAt(box.x(), box.y());
        EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return (outputs = Outputs()) == "0x0000001A"; }, kDeadline))
            << "the click on output 4 did not reach the driver: " << outputs;
        Save(screenshot);
    }

    // Output n's box in client coordinates (24-channel layout: boxes 40 apart from 2,
    // outputs 0-11 at 140, 12-23 at 180).
    static QPoint OutputBox(int n) { return {2 + 40 * (n % 12) + 8, 140 + 11 + (n / 12) * 40}; }

    std::string work;
    std::vector<std::string> simEnv;
    QRect client;
};

} // namespace wine_e2e
