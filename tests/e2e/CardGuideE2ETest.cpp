// The real card guide on a virtual display with a window manager and the simulated
// driver on the search path: the cards window and the help window open by themselves and
// stay on top, both readable on the screen, and the File menu brings the cards window
// back after Esc; the calibration view's failure box comes up above all of them.
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include <stdlib.h>

namespace {

using namespace std::chrono_literals;

const char* const kMainTitle = "Card Guide";
const char* const kCardsTitle = "PCIe-KRT-24 Cards installed";
const char* const kHelpTitle = "Instructions for Settings utility";
const char* const kCalibTitle = "Calibration view";
const char* const kFailureTitle = "Total A/D failure";

class CardGuideEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/cardguide-e2e-XXXXXX"; // 0700, as the simulator wants its state directory
        ASSERT_NE(mkdtemp(dir), nullptr);
        work = dir;
        display = std::make_unique<VirtualDisplay>(VirtualDisplay::WindowManager::Openbox);
        ASSERT_TRUE(display->Ok()) << "no virtual display";
        // The simulator's own two cards: no config.
        pid = display->Launch(CARDGUIDE_BINARY, {std::string("LD_LIBRARY_PATH=") + SIMDRV_DIR,
                                                 "CARDDRV_SIM_CONFIG=", "CARDDRV_SIM_STATE=" + work + "/sim/state"});
        ASSERT_GT(pid, 0);
    }

    void TearDown() override
    {
        if (HasFailure() && !shot.isNull()) {
            const std::string path = (std::filesystem::temp_directory_path() / "cardguide_e2e_failure.png").string();
            shot.save(QString::fromStdString(path));
            std::cerr << "last screenshot: " << path << "\n";
        }
        display.reset();
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }

    bool Visible(const std::string& title) const { return !display->WindowNamed(title).empty(); }
    bool OnTop(const std::string& title) const
    {
        return display->Run("xprop -name '" + title + "' _NET_WM_STATE").find("ABOVE") != std::string::npos;
    }
    // Whether the window titled so is the topmost of the managed windows.
    bool Topmost(const std::string& title) const
    {
        const std::string id = display->WindowNamed(title);
        if (id.empty())
            return false;
        const std::string stacking = display->Run("xprop -root _NET_CLIENT_LIST_STACKING");
        const std::size_t last = stacking.rfind("0x");
        return last != std::string::npos && std::stoul(stacking.substr(last), nullptr, 16) == std::stoul(id);
    }
    bool Active(const std::string& title) const
    {
        const std::string id = display->WindowNamed(title);
        return !id.empty() && display->Run("xdotool getactivewindow") == id + "\n";
    }
    void KeysTo(const std::string& title, const std::string& keys) { display->KeysTo(title, keys); }

    // Bands of rows with dark text in a box of the screen: one per line of text shown.
    int TextBands(const QRect& box) const
    {
        int bands = 0;
        bool inBand = false;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            bool dark = false;
            for (int x = box.left(); x <= box.right() && !dark; ++x)
                dark = qGray(shot.pixel(x, y)) < 100;
            bands += dark && !inBand;
            inBand = dark;
        }
        return bands;
    }

    // Pixels of the help document's dark grey title.
    int HelpTitlePixels(const QRect& help) const
    {
        int n = 0;
        for (int y = help.top() + 24; y < help.bottom() - 40; ++y)
            for (int x = help.left(); x < help.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                n += qRed(p) == 64 && qGreen(p) == 64 && qBlue(p) == 64;
            }
        return n;
    }

    std::string work;
    std::unique_ptr<VirtualDisplay> display;
    pid_t pid = -1;
    QImage shot;
};

TEST_F(CardGuideEndToEnd, cardsAndHelpWindowsOpenOnTopAndFileMenuShowsTheCardsAgain)
{
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Visible(kMainTitle); }, 20s)) << "no main window";
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Visible(kCardsTitle) && Visible(kHelpTitle); }, 20s))
        << "the cards and help windows did not open by themselves";
    EXPECT_TRUE(OnTop(kCardsTitle));
    EXPECT_TRUE(OnTop(kHelpTitle));
    // Both belong to the main window, and neither covers its menu bar.
    QRect main, outer;
    for (const char* title : {kCardsTitle, kHelpTitle}) {
        EXPECT_EQ(display->OwnerOf(title), display->WindowNamed(kMainTitle)) << title;
        EXPECT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                main = display->ClientOf(kMainTitle);
                outer = display->OuterOf(title);
                return !main.isEmpty() && !outer.isEmpty() &&
                       !outer.intersects(QRect(main.topLeft(), QSize(main.width(), 19)));
            },
            5s))
            << title << " at " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
            << " covers the menu bar of the main window at " << main.x() << "," << main.y();
    }
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), {});
    EXPECT_NE(mapped.find("libCARDDRV"), std::string::npos) << "the driver was not loaded";

    // Both are on the screen, neither hidden by the other: the cards listed (a line each,
    // where no card would leave the one line "No Card Found"), and the help's title.
    QRect cards, help;
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            cards = display->ClientOf(kCardsTitle);
            help = display->ClientOf(kHelpTitle);
            shot = display->Screenshot();
            if (cards.isEmpty() || help.isEmpty() || shot.isNull())
                return false;
            // The memo's text, left of its scroll bar.
            const QRect memo(cards.left() + 2, cards.top() + 2, 260, 85);
            return TextBands(memo) >= 2 && HelpTitlePixels(help) > 200;
        },
        20s))
        << "cards window " << cards.x() << "," << cards.y() << " " << cards.width() << "x" << cards.height()
        << ", help window " << help.x() << "," << help.y() << " " << help.width() << "x" << help.height();

    // Esc closes the cards window; File > Display ... Cards Installed, the first entry, shows it.
    KeysTo(kCardsTitle, "Escape");
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !Visible(kCardsTitle); }, 10s)) << "Esc did not close it";
    ASSERT_TRUE(display->MenuKeysTo(kMainTitle, "alt+f", "Return")) << "the File menu did not open";
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return Visible(kCardsTitle); }, 10s)) << "File menu did not show it";
}

// The box of a reading in which no channel reads well must not open hidden behind the
// stay-on-top help window in the middle of the screen while it blocks the program.
TEST_F(CardGuideEndToEnd, missingCardFailureBoxComesUpOnTopRetryAsksAgain)
{
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Visible(kMainTitle) && Visible(kHelpTitle); }, 20s));
    ASSERT_TRUE(display->MenuKeysTo(kMainTitle, "alt+c", "v")) << "the Calibration menu did not open";
    // Active once placed and ready for the pointer.
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Active(kCalibTitle); }, 10s)) << "no calibration view";
    const QRect view = display->ClientOf(kCalibTitle);
    // Its layout: the check box at (8, 166), the Start button at (204, 8).
    const QPoint missingCard = view.topLeft() + QPoint(16, 174);
    const QPoint startStop = view.topLeft() + QPoint(241, 20);
    display->Click(missingCard.x(), missingCard.y());
    display->Click(startStop.x(), startStop.y());

    std::string box;
    const bool boxShown =
        VirtualDisplay::WaitFor([&] { return !(box = display->WindowNamed(kFailureTitle)).empty(); }, 10s);
    shot = display->Screenshot();
    ASSERT_TRUE(boxShown) << "no failure box; view at " << view.x() << "," << view.y();
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return Topmost(kFailureTitle); }, 5s)) << "the box is covered";
    EXPECT_TRUE(Visible(kHelpTitle)) << "the help window is still open below it";

    // Retry: the next reading fails as well and asks again, in a new box.
    KeysTo(kFailureTitle, "alt+r");
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            const std::string again = display->WindowNamed(kFailureTitle);
            return !again.empty() && again != box;
        },
        10s))
        << "Retry did not resume the readings";

    // Cancel (Esc) closes it; that the cycle stops and the button reads Start again is
    // checked on the model.
    KeysTo(kFailureTitle, "Escape");
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !Visible(kFailureTitle); }, 10s)) << "Cancel did not close it";
}

} // namespace
