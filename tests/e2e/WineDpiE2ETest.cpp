// The Windows programs on a high-resolution screen under Wine: with the prefix's
// LogPixels at 144 or 192 dpi the programs show their 96-dpi layout 1.5 or 2 times the
// size, as the Linux build does at QT_SCALE_FACTOR 1.5 or 2. Sizes are read through the
// probe (the client area as the program's windows have it), clicks go to the scaled
// places. Wine takes LogPixels at a program's start and never moves a window to another
// resolution (no WM_DPICHANGED): that path is checked by Win32BackendTest.
#include "WineSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wine_e2e;

const char* const kHelpTitle = "Instructions for Settings utility";
// The switchbox's client area at 96 dpi: its layout's 520 x 283 within the classic frame.
const QSize kSwitchboxClient(512, 256);

// The resolution of the shared prefix for one test, restored afterwards.
class Resolution {
public:
    Resolution(const VirtualDisplay& display, int dpi) : display_(display)
    {
        const std::string now = Reg("query 'HKCU\\Control Panel\\Desktop' /v LogPixels");
        if (const auto at = now.find("0x"); now.find("LogPixels") != std::string::npos && at != std::string::npos)
            previous_ = std::stoi(now.substr(at), nullptr, 16);
        Set(dpi);
    }
    ~Resolution()
    {
        if (previous_ > 0)
            Set(previous_);
        else
            Reg("delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f");
    }

private:
    std::string Reg(const std::string& args) const { return display_.Run("'" + Env("WINE_RUN") + "' reg " + args); }
    void Set(int dpi) const
    {
        Reg("add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " + std::to_string(dpi) + " /f");
    }

    const VirtualDisplay& display_;
    int previous_ = 0;
};

// The client size of a program's top-level window as the probe reads it; empty when the
// window is not there.
QSize ProbedClient(const VirtualDisplay& display, const std::string& title)
{
    std::istringstream report(
        display.Run("'" + Env("WINE_RUN") + "' '" + Program("windowtextprobe.exe") + "' '" + title + "'"));
    std::string line;
    while (std::getline(report, line)) {
        int w = 0, h = 0;
        if (std::sscanf(line.c_str(), "client %d %d", &w, &h) == 2)
            return {w, h};
    }
    return {};
}

bool Near(const QSize& a, const QSize& b)
{
    return std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
}

QSize Scaled(const QSize& s, int dpi) { return {s.width() * dpi / 96, s.height() * dpi / 96}; }

std::string Text(const QSize& s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

class SwitchboxAtDpi : public SwitchboxUnderWine, public ::testing::WithParamInterface<int> {
protected:
    int Px(int model) const { return model * GetParam() / 96; }
};

TEST_P(SwitchboxAtDpi, showsItsLayoutScaledAndClicksReachTheDriver)
{
    const int dpi = GetParam();
    Resolution resolution(*display, dpi);
    ASSERT_GT(Start("switchbox.exe", simEnv), 0);
    ASSERT_TRUE(
        VirtualDisplay::WaitFor([&] { return !(client = display->ClientOf(kSwitchboxTitle)).isEmpty(); }, kDeadline))
        << "no switchbox window";
    QSize size;
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] { return Near(size = ProbedClient(*display, kSwitchboxTitle), Scaled(kSwitchboxClient, dpi)); }, kDeadline))
        << "client area " << Text(size) << ", not " << Text(Scaled(kSwitchboxClient, dpi));

    // Go and output 4 where the layout puts them, at the screen's scale.
    auto outputBoxShown = [&] {
        const QImage box = Region(display->Screenshot(), Px(2 + 40 * 4), Px(141), Px(17), Px(21));
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (box.pixel(x, y) != box.pixel(0, 0))
                    return true;
        return false;
    };
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            client = display->ClientOf(kSwitchboxTitle);
            ClickAt(Px(464), Px(26));
            return VirtualDisplay::WaitFor(outputBoxShown, 5s);
        },
        kDeadline))
        << "Go did not show the boxes";
    const QPoint box = OutputBox(4);
    ClickAt(Px(box.x()), Px(box.y()));
    std::string outputs;
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return (outputs = Outputs()) == "0x0000001A"; }, kDeadline))
        << "the click on output 4 did not reach the driver: " << outputs;
    Save("dpi-" + std::to_string(dpi) + "-switchbox");
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SwitchboxAtDpi, ::testing::Values(96, 144, 192),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

class SettingsAtDpi : public WineEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsAtDpi, helpWindowAndPopupKeepTheirLayoutScaled)
{
    const int dpi = GetParam();
    Resolution resolution(*display, dpi);
    ASSERT_GT(Start("settings.exe", {}), 0);
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed("Setup").empty(); }, kDeadline))
        << "no Setup window";

    // The help window scales itself to the screen, which in the layout's 96-dpi units is
    // smaller on a finer screen (1280 x 1024 pixels at 192 dpi are 640 x 512): 305 x 138
    // times the smaller of height / 450 and width / 800, at least 1, halves to even.
    const double screenW = 1280.0 * 96 / dpi, screenH = 1024.0 * 96 / dpi;
    const double s = std::max(1.0, std::min(screenH / 450, screenW / 800));
    const QSize help96(static_cast<int>(std::nearbyint(305 * s)), static_cast<int>(std::nearbyint(138 * s)));
    QSize size;
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] { return Near(size = ProbedClient(*display, kHelpTitle), Scaled(help96, dpi)); }, kDeadline))
        << "help window " << Text(size) << ", not " << Text(Scaled(help96, dpi));
    QRect help;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !(help = display->ClientOf(kHelpTitle)).isEmpty(); }, kDeadline));
    // Its text painted: the title's dark grey on the grey box.
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return DarkGreyPixels(display->Screenshot(), help) > 200 * dpi / 96; },
                                        kDeadline))
        << "the help text is not on the screen";
    Save("dpi-" + std::to_string(dpi) + "-settings-help");

    // Start, 8 units above the bottom and 25 high, opens the Connector's popup at 233 x 118
    // units; its Done button closes it.
    display->Click(help.center().x(), help.bottom() - (8 + 12) * dpi / 96);
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] { return Near(size = ProbedClient(*display, "Connector"), Scaled(QSize(233, 118), dpi)); }, kDeadline))
        << "the Connector popup " << Text(size) << ", not " << Text(Scaled(QSize(233, 118), dpi));
    Save("dpi-" + std::to_string(dpi) + "-settings-popup");
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            const QRect outer = display->ClientOf("Connector");
            // Done at (169, 74) in the popup, 58 x 25; Wine may draw the tool window's frame
            // inside the X window, so the click goes from the client area's bottom right.
            display->Click(outer.right() - (233 - 169 - 29) * dpi / 96, outer.bottom() - (118 - 74 - 12) * dpi / 96);
            return VirtualDisplay::WaitFor([&] { return display->WindowNamed("Connector").empty(); }, 5s);
        },
        kDeadline))
        << "Done did not close the popup";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SettingsAtDpi, ::testing::Values(144, 192),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "dpi"; });

} // namespace
