// The Windows programs (tools/build-windows.sh) under Wine on a virtual display:
// settings.exe shows the photograph with the Connector ring exactly as the Linux build
// blends it and opens the ring's popup by pointer; a click on a switchbox.exe output box
// reaches the simulated CARDDRV.dll, as cardsim.exe reads it back.
//
// Run by tools/test-windows.sh, which provides the Wine prefix and tells where the
// programs are (WINDOWS_PROGRAMS) and how to start them (WINE_RUN). With SCREENSHOT_DIR
// set, the screens on the way are saved there.
#include "WineSession.h"

#include "SetupCtrls/BlendRing.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/JPEGImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace wine_e2e;

constexpr int kBoardW = 600, kBoardH = 424;
const char* const kHelpTitle = "Instructions for Settings utility";
// The Connector highlight on the board image.
constexpr int kRingX = 16, kRingY = 72, kRingW = 105, kRingH = 241;

bool SamePixel(const QImage& shot, int x, int y, const std::uint8_t* bgr)
{
    const QRgb p = shot.pixel(x, y);
    return qRed(p) == bgr[2] && qGreen(p) == bgr[1] && qBlue(p) == bgr[0];
}

class SettingsUnderWine : public WineEndToEnd {
protected:
    void SetUp() override
    {
        WineEndToEnd::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        std::ifstream in(CARD_JPEG, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        photo.LoadFromBytes(bytes.data(), bytes.size());
        ASSERT_EQ(photo.Width(), kBoardW);
        // The idle ring as the Linux build blends it over the photograph beneath.
        ring.SetSize(kRingW, kRingH);
        for (int y = 0; y < kRingH; ++y)
            std::copy_n(photo.Bitmap().ScanLine(kRingY + y) + 4 * kRingX, 4 * kRingW, ring.ScanLine(y));
        BlendRingReference(ring.ScanLine(0), ring.Stride(), kRingW - 1, kRingH - 1, 0.25f, 0x00FF0000, false);
    }

    // Where the photograph's first row is on the screen, outside the ring.
    bool FindBoard(const QImage& shot)
    {
        const std::uint8_t* first = photo.Bitmap().ScanLine(0);
        for (int top = 0; top + kBoardH <= shot.height(); ++top)
            for (int left = 0; left + kBoardW <= shot.width(); ++left) {
                bool same = true;
                for (int x = 0; x < kBoardW && same; x += 23)
                    same = SamePixel(shot, left + x, top, first + 4 * x);
                if (same) {
                    boardLeft = left;
                    boardTop = top;
                    return true;
                }
            }
        return false;
    }

    // Pixels of the ring's rectangle on screen that differ from the Linux build's.
    int RingDifferences(const QImage& shot) const
    {
        int differ = 0;
        for (int y = 0; y < kRingH; ++y)
            for (int x = 0; x < kRingW; ++x)
                differ += !SamePixel(shot, boardLeft + kRingX + x, boardTop + kRingY + y, ring.ScanLine(y) + 4 * x);
        return differ;
    }

    bool Visible(const std::string& title) { return !display->WindowNamed(title).empty(); }

    // The popup's client area. Wine draws a tool window's frame itself (the classic 4-pixel
    // border and 16-pixel caption) inside the X window that the window manager sees.
    QRect PopupClient() const
    {
        const QRect outer = display->ClientOf("Connector");
        if (outer.size() == QSize(233 + 8, 118 + 24))
            return outer.adjusted(4, 20, -4, -4);
        return outer;
    }

    TJPEGImage photo;
    TBitmap ring;
    int boardLeft = 0, boardTop = 0;
};

TEST_F(SettingsUnderWine, ringMatchesTheLinuxBlendAndItsPopupOpensByPointer)
{
    const pid_t pid = Start("settings.exe", {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return Visible("Setup"); }, kDeadline)) << "no Setup window";

    // The help window opens by itself; its Start button demonstrates the Connector with
    // its popup pinned, and Done closes that.
    QRect help;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !(help = display->ClientOf(kHelpTitle)).isEmpty(); }, kDeadline))
        << "the help window did not open by itself";
    // Painted: the help text's dark grey title on its grey box.
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return DarkGreyPixels(display->Screenshot(), help) > 200; }, kDeadline))
        << "the help text is not on the screen";
    Save("settings-help");
    display->Click(help.center().x(), help.bottom() - 8 - 12);
    QRect popup;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return (popup = PopupClient()).size() == QSize(233, 118); }, kDeadline))
        << "Start did not open the Connector popup at its size: " << popup.width() << "x" << popup.height();
    Save("settings-popup-pinned");
    // Done. Wine may still be placing the popup when it first has its size: the click is
    // repeated where the popup is now until it closes.
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            popup = PopupClient();
            display->Click(popup.x() + 169 + 29, popup.y() + 74 + 12);
            return VirtualDisplay::WaitFor([&] { return !Visible("Connector"); }, 5s);
        },
        kDeadline))
        << "Done did not close the popup";

    // The idle ring, every pixel of its rectangle as on Linux.
    QImage shot;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return FindBoard(shot = display->Screenshot()); }, kDeadline))
        << "the photograph is not on the screen";
    int differ = -1;
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return (differ = RingDifferences(display->Screenshot())) == 0; }, 10s))
        << differ << " of the ring's pixels differ from the Linux build's";

    // Coming over the ring from outside the photograph opens its popup. The pointer comes
    // in steps, as a hand moves it; a single jump from the closed popup's place is not
    // always seen by Wine's windows. A try that Wine answers late closes its popup on the
    // next try's way out, so each try starts from no popup.
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            const int y = boardTop + kRingY + kRingH / 2;
            display->MovePointer(boardLeft / 2, y);
            if (!VirtualDisplay::WaitFor([&] { return !Visible("Connector"); }, 15s))
                return false;
            for (int x : {boardLeft - 2, boardLeft + kRingX + 8, boardLeft + kRingX + kRingW / 2})
                display->MovePointer(x, y);
            return VirtualDisplay::WaitFor([&] { return Visible("Connector"); }, 15s);
        },
        2 * kDeadline))
        << "the popup did not open by pointer";
    // The ring turns bright, and the popup's Done button is painted.
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            const QImage shot = display->Screenshot();
            const QRect client = PopupClient();
            return RingDifferences(shot) > kRingW * kRingH / 10 && client.size() == QSize(233, 118) &&
                   shot.pixel(client.x() + 169 + 29, client.y() + 74 + 4) != qRgb(0, 0, 0);
        },
        kDeadline))
        << "the ring did not light up or the popup was not painted";
    Save("settings-popup");
}

TEST_F(SwitchboxUnderWine, outputClickReachesTheSimulatedDriver) { ClickedOutputReachesTheDriver("switchbox-running"); }

// The switchbox binds its driver from its own folder and the system folders only: a
// CARDDRV.dll in the current folder is not taken, and the program stops at once with the
// loader's message, as when the driver is missing.
TEST_F(SwitchboxUnderWine, aDriverInTheCurrentFolderOnlyIsNotLoaded)
{
    const std::string app = work + "/app", current = work + "/current";
    std::filesystem::create_directories(app);
    std::filesystem::create_directories(current);
    std::filesystem::copy_file(Program("switchbox.exe"), app + "/switchbox.exe");
    std::filesystem::copy_file(Program("CARDDRV.dll"), current + "/CARDDRV.dll");
    const pid_t pid = display->LaunchCommand(
        {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" \"$2\"", current, Env("WINE_RUN"), app + "/switchbox.exe"}, simEnv);
    ASSERT_GT(pid, 0);
    const std::string stop = "switchbox.exe - System Error";
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed(stop).empty(); }, kDeadline))
        << "no message that the driver was not found";
    EXPECT_TRUE(display->WindowNamed(kSwitchboxTitle).empty()) << "the switchbox took the current folder's driver";
    Save("switchbox-driver-only-in-current-folder");
}

// Every import is bound at start-up: a driver that lacks the export the switchbox calls
// only on a click stops it at once, with the loader's message naming the export.
TEST_F(SwitchboxUnderWine, aDriverLackingAnExportStopsItAtStartUp)
{
    const std::string app = work + "/app";
    std::filesystem::create_directories(app);
    std::filesystem::copy_file(Program("switchbox.exe"), app + "/switchbox.exe");
    std::filesystem::copy_file(Env("WINDOWS_PROGRAMS") + "/bin/carddrv-without-RelOutPortL/CARDDRV.dll",
                               app + "/CARDDRV.dll");
    const pid_t pid = display->LaunchCommand({Env("WINE_RUN"), app + "/switchbox.exe"}, simEnv);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] { return !display->WindowNamed("switchbox.exe - Entry Point Not Found").empty(); }, kDeadline))
        << "no message that an export is missing";
    EXPECT_TRUE(display->WindowNamed(kSwitchboxTitle).empty()) << "the switchbox started without RelOutPortL";
    Save("switchbox-driver-lacking-an-export");
}

} // namespace
