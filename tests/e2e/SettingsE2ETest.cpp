// The real settings program on a virtual display: the photograph where it belongs, the
// Connector ring blended over it, hover/pin/close of its popup, the pointer leaving the
// popup slowly, restoring the maximised window, and File > Exit; with and without a window
// manager.
#include "VirtualDisplay.h"

#include "SetupCtrls/BlendRing.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/JPEGImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr int kBoardW = 600, kBoardH = 424;
const char* const kHelpTitle = "Instructions for Settings utility";
// The Connector highlight on the board image.
constexpr int kRingX = 16, kRingY = 72, kRingW = 105, kRingH = 241;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb At(const QImage& img, int x, int y)
{
    QRgb p = img.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

Rgb At(const TBitmap& bmp, int x, int y)
{
    const std::uint8_t* p = bmp.ScanLine(y) + 4 * x;
    return {p[2], p[1], p[0]};
}

class SettingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream in(CARD_JPEG, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        photo.LoadFromBytes(bytes.data(), bytes.size());
        ASSERT_EQ(photo.Width(), kBoardW);
        // The ring as the program must draw it: blended over the photograph beneath.
        for (auto [glyph, alpha, white] :
             {std::tuple{&idle, 0.25f, false}, {&bright, 1.0f, true}, {&lit, 0.5f, false}}) {
            glyph->SetSize(kRingW, kRingH);
            for (int y = 0; y < kRingH; ++y)
                std::copy_n(photo.Bitmap().ScanLine(kRingY + y) + 4 * kRingX, 4 * kRingW, glyph->ScanLine(y));
            BlendRingReference(glyph->ScanLine(0), glyph->Stride(), kRingW - 1, kRingH - 1, alpha, 0x00FF0000, white);
        }
    }

    // Where the photograph lies on the screen: centred by the window's outer size,
    // below the menu bar. Found by matching the photograph's first row.
    bool FindBoard() { return FindBoardBetween((kScreenH - kBoardH) / 2, (kScreenH - kBoardH) / 2 + 40); }

    bool FindBoardBetween(int fromTop, int toTop)
    {
        return VirtualDisplay::WaitFor(
            [&] {
                QImage shot = display->Screenshot();
                if (shot.width() != kScreenW)
                    return false;
                for (int top = fromTop; top <= toTop; ++top) {
                    bool same = true;
                    for (int x = 0; x < kBoardW && same; x += 37)
                        same = At(shot, boardLeft + x, top) == At(photo.Bitmap(), x, 0);
                    if (same) {
                        boardTop = top;
                        return true;
                    }
                }
                return false;
            },
            20s);
    }

    struct Frame {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    // The frame the window manager put around a window.
    bool FrameOf(const std::string& title, Frame& frame)
    {
        std::string extents = display->Run("xprop -name '" + title + "' _NET_FRAME_EXTENTS");
        std::size_t eq = extents.find('=');
        return eq != std::string::npos && std::sscanf(extents.c_str() + eq + 1, "%d, %d, %d, %d", &frame.left,
                                                      &frame.right, &frame.top, &frame.bottom) == 4;
    }
    QRect ClientOf(const std::string& title) { return display->ClientOf(title); }

    // A pixel on the ring's centre line, on the middle row.
    Rgb RingOnScreen()
    {
        QImage shot = display->Screenshot();
        return At(shot, boardLeft + kRingX + 4, boardTop + kRingY + kRingH / 2);
    }
    Rgb RingOf(const TBitmap& glyph) { return At(glyph, 4, kRingH / 2); }

    bool PopupVisible() { return !display->WindowNamed("Connector").empty(); }
    bool HelpVisible() { return !display->WindowNamed(kHelpTitle).empty(); }

    // The help window opens by itself shortly after the main window. Its Start button
    // hides it and demonstrates the Connector, whose popup opens pinned; Done closes it.
    void StartPastTheHelp()
    {
        QRect help;
        ASSERT_TRUE(
            VirtualDisplay::WaitFor([&] { return HelpVisible() && !(help = ClientOf(kHelpTitle)).isEmpty(); }, 20s))
            << "the help window did not open by itself";
        Click(help.center().x(), help.bottom() - 8 - 12);
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !HelpVisible() && PopupVisible(); }, 10s));
        QRect popup;
        ASSERT_TRUE(
            VirtualDisplay::WaitFor([&] { return (popup = ClientOf("Connector")).size() == QSize(233, 118); }, 10s));
        Click(popup.x() + 169 + 29, popup.y() + 74 + 12); // Done
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !PopupVisible(); }, 10s));
    }

    void Pointer(int x, int y) { display->MovePointer(x, y); }
    // Activates the window titled title (through the window manager) and types keys into it.
    void KeysTo(const std::string& title, const std::string& keys) { display->KeysTo(title, keys); }
    void Click(int x, int y) { display->Click(x, y); }

    // A display of its own, with or without a window manager, and the program on it with
    // its main window shown.
    void Start(VirtualDisplay::WindowManager windowManager)
    {
        display = std::make_unique<VirtualDisplay>(windowManager);
        ASSERT_TRUE(display->Ok()) << "no virtual display";
        // The simulated driver is on the search path, as an installed one would be.
        pid = display->Launch(SETTINGS_BINARY, {std::string("LD_LIBRARY_PATH=") + SIMDRV_DIR});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed("Setup").empty(); }, 20s));
    }

    // Leaves of the Previous and Done buttons beside their captions: alike, unless the
    // pointer is over one of them.
    static bool DoneLooksLikePrevious(const QImage& shot, const QRect& popup)
    {
        const int top = popup.y() + 74 + 3;
        for (int y = top; y < top + 19; ++y)
            for (int x = 2; x < 5; ++x)
                if (At(shot, popup.x() + 6 + x, y) != At(shot, popup.x() + 169 + x, y))
                    return false;
        return true;
    }

    // Over the ring the popup opens; from there straight into it, which pins it to close
    // when the pointer leaves it; then out through each edge and the caption, a pixel at a
    // time. Each time it has to close.
    void WalkOutOfThePopupThroughEveryEdge()
    {
        ASSERT_TRUE(FindBoardBetween(0, kScreenH - kBoardH)) << "the photograph is not on the screen";
        struct Exit {
            const char* side;
            int dx, dy;
        };
        for (const Exit& exit :
             {Exit{"left", -1, 0}, Exit{"right", 1, 0}, Exit{"bottom", 0, 1}, Exit{"caption", 0, -1}}) {
            SCOPED_TRACE(exit.side);
            Pointer(boardLeft + kRingX + kRingW / 2, boardTop + kRingY + kRingH / 2);
            QRect popup;
            ASSERT_TRUE(VirtualDisplay::WaitFor(
                [&] { return PopupVisible() && (popup = ClientOf("Connector")).size() == QSize(233, 118); }, 10s));
            // Into its Done button. Once the button shows the pointer over it, the popup has
            // had the pointer's entry, and the highlight its leave, which came first.
            int x = popup.x() + 169 + 29, y = popup.y() + 74 + 12;
            Pointer(x, y);
            ASSERT_TRUE(
                VirtualDisplay::WaitFor([&] { return !DoneLooksLikePrevious(display->Screenshot(), popup); }, 10s))
                << "the Done button does not show the pointer";
            Frame frame;
            if (!FrameOf("Connector", frame))
                frame = {4, 4, 20, 4}; // no window manager: the classic tool window's room
            const QRect outer = popup.adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
            // Within the popup to 3 pixels inside the edge, then out.
            const QPoint centre = popup.center();
            x = exit.dx < 0 ? popup.left() + 3 : exit.dx > 0 ? popup.right() - 3 : centre.x();
            y = exit.dy < 0 ? popup.top() + 3 : exit.dy > 0 ? popup.bottom() - 3 : centre.y();
            Pointer(x, y);
            while (outer.contains(x, y)) {
                x += exit.dx;
                y += exit.dy;
                Pointer(x, y);
            }
            Pointer(x + exit.dx, y + exit.dy);
            EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !PopupVisible(); }, 5s))
                << "the popup stays open after the pointer left it at " << x << "," << y;
            if (PopupVisible())
                Click(popup.x() + 169 + 29, popup.y() + 74 + 12); // Done, for the next side
            ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !PopupVisible(); }, 5s));
        }
    }

    std::unique_ptr<VirtualDisplay> display;
    pid_t pid = -1;
    TJPEGImage photo;
    TBitmap idle, bright, lit;
    int boardLeft = (kScreenW - kBoardW) / 2;
    int boardTop = 0;
};

TEST_F(SettingsEndToEnd, photographRingPopupAndExit)
{
    Start(VirtualDisplay::WindowManager::None);
    ASSERT_FALSE(HasFatalFailure());
    StartPastTheHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FindBoard()) << "the photograph is not centred on the window; on screen at 19 below the centre line: "
                             << At(display->Screenshot(), boardLeft, (kScreenH - kBoardH) / 2 + 19) << ", photograph "
                             << At(photo.Bitmap(), 0, 0);
    const int menuBar = boardTop - (kScreenH - kBoardH) / 2;
    ASSERT_GT(menuBar, 0) << "no menu bar above the client area";

    // Idle: blue at strength 0.25 over the photograph.
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return RingOnScreen() == RingOf(idle); }, 10s))
        << RingOnScreen() << " expected " << RingOf(idle);
    EXPECT_NE(RingOf(idle), At(photo.Bitmap(), kRingX + 4, kRingY + kRingH / 2));

    // Hover: the popup opens and becomes the active window, the ring turns bright.
    const int cx = boardLeft + kRingX + kRingW / 2, cy = boardTop + kRingY + kRingH / 2;
    Pointer(cx, cy);
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return PopupVisible(); }, 10s));
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return RingOnScreen() == RingOf(bright); }, 10s))
        << RingOnScreen() << " expected bright " << RingOf(bright);

    // Leaving elsewhere closes the unpinned popup; the ring goes back to idle.
    Pointer(60, kScreenH - 60);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !PopupVisible(); }, 10s));
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return RingOnScreen() == RingOf(idle); }, 10s));

    // A click pins it: it stays when the pointer leaves.
    Pointer(cx, cy);
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return PopupVisible(); }, 10s));
    Click(cx, cy);
    Pointer(60, kScreenH - 60);
    Click(60, kScreenH - 60); // the main window becomes active: the pinned ring shows lit
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return RingOnScreen() == RingOf(lit); }, 10s))
        << RingOnScreen() << " expected lit " << RingOf(lit);
    EXPECT_TRUE(PopupVisible());

    // Done closes it. The popup sits where its panel was designed relative to the board;
    // with no window manager its client area lies inside the classic tool-window frame.
    const int popupLeft = boardLeft + 426, popupTop = boardTop - menuBar + 142;
    const int clientLeft = popupLeft + 4, clientTop = popupTop + 4 + 16;
    Click(clientLeft + 169 + 29, clientTop + 74 + 12);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !PopupVisible(); }, 10s));
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return RingOnScreen() == RingOf(idle); }, 10s));

    // File > Exit ends the program, leaving no window.
    Click(16, menuBar / 2);
    // The File menu's drop-down draws its frame and text on the white window below the menu bar.
    auto dropDownShown = [&] {
        QImage shot = display->Screenshot();
        for (int y = menuBar + 1; y < menuBar + 30; ++y)
            for (int x = 0; x < 120; ++x)
                if (At(shot, x, y) != Rgb{255, 255, 255})
                    return true;
        return false;
    };
    ASSERT_TRUE(VirtualDisplay::WaitFor(dropDownShown, 5s)) << "the File menu did not open";
    display->Run("xdotool key Down Return");
    int status = -1;
    ASSERT_TRUE(VirtualDisplay::WaitExit(pid, 10s, &status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Under a window manager, whose frames are not the classic ones, the popup keeps the
// client area it was built with, at the place designed relative to the board image, and
// its buttons keep equal margins on both sides.
TEST_F(SettingsEndToEnd, popupUnderAWindowManagerKeepsItsClientAreaPlaceAndMargins)
{
    Start(VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(HasFatalFailure());
    StartPastTheHelp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FindBoardBetween(0, kScreenH - kBoardH)) << "the photograph is not on the screen";
    Pointer(boardLeft + kRingX + kRingW / 2, boardTop + kRingY + kRingH / 2);
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return PopupVisible(); }, 10s));
    // The board image centres itself on the main window's outer size; the popup's frame
    // lies at the board image's Left + 426, Top + 142.
    Frame mainFrame, popupFrame;
    ASSERT_TRUE(
        VirtualDisplay::WaitFor([&] { return FrameOf("Setup", mainFrame) && FrameOf("Connector", popupFrame); }, 10s));
    const QRect main = ClientOf("Setup");
    const int outerWidth = main.width() + mainFrame.left + mainFrame.right;
    const int outerHeight = main.height() + mainFrame.top + mainFrame.bottom;
    const QRect expected((outerWidth - kBoardW) / 2 + 426 + popupFrame.left,
                         (outerHeight - kBoardH) / 2 + 142 + popupFrame.top, 233, 118);
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return ClientOf("Connector") == expected; }, 10s))
        << "client " << ClientOf("Connector").x() << "," << ClientOf("Connector").y() << " "
        << ClientOf("Connector").width() << "x" << ClientOf("Connector").height() << ", expected " << expected.x()
        << "," << expected.y() << " 233x118";

    // Along the buttons' middle row: Previous begins as far from the left edge as Done
    // ends from the right one.
    // The window repaints after it was resized to its place: wait for the margins to settle.
    const QRect popup = ClientOf("Connector");
    const int row = popup.y() + 74 + 12;
    int left = 0, right = 0;
    VirtualDisplay::WaitFor(
        [&] {
            QImage shot = display->Screenshot();
            const Rgb background = At(shot, popup.x() + 1, row);
            left = right = 0;
            while (left < popup.width() && At(shot, popup.x() + left, row) == background)
                ++left;
            while (right < popup.width() && At(shot, popup.right() - right, row) == background)
                ++right;
            return left >= 4 && left == right;
        },
        5s);
    EXPECT_GE(left, 4) << "Previous is not 6 pixels from the left edge";
    EXPECT_EQ(left, right) << "the buttons are not laid out within the client area";
}

// Restored from maximised under a window manager, the main window's frame, title bar
// included, lies on the work area.
TEST_F(SettingsEndToEnd, mainWindowRestoredUnderAWindowManagerKeepsItsFrameOnTheWorkArea)
{
    Start(VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(HasFatalFailure());
    auto maximized = [&] {
        return display->Run("xprop -name Setup _NET_WM_STATE").find("MAXIMIZED_HORZ") != std::string::npos;
    };
    Frame frame;
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return maximized() && FrameOf("Setup", frame); }, 10s));
    int work[4] = {};
    const std::string area = display->Run("xprop -root _NET_WORKAREA");
    ASSERT_EQ(std::sscanf(area.c_str() + area.find('=') + 1, "%d, %d, %d, %d", &work[0], &work[1], &work[2], &work[3]),
              4)
        << area;
    const QRect workArea(work[0], work[1], work[2], work[3]);

    // A double click on the title bar restores it, as openbox has it.
    const QRect client = ClientOf("Setup");
    display->Run("xdotool mousemove " + std::to_string(client.center().x()) + " " +
                 std::to_string(client.top() - frame.top / 2) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !maximized(); }, 10s)) << "the window was not restored";

    QRect outer;
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] {
            if (!FrameOf("Setup", frame))
                return false;
            outer = ClientOf("Setup").adjusted(-frame.left, -frame.top, frame.right, frame.bottom);
            return workArea.contains(outer);
        },
        10s))
        << "frame at " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
        << ", work area " << workArea.width() << "x" << workArea.height();
}

// As a new user sees it under a window manager: the header across the top, the help window
// opening by itself centred on the main window with its coloured text, Start (or Enter)
// demonstrating the Connector, and the Help menu's two windows, Esc closing the second.
TEST_F(SettingsEndToEnd, helpOpensByItselfAndTheHelpMenuShowsBothWindows)
{
    Start(VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(HasFatalFailure());
    QRect help;
    ASSERT_TRUE(
        VirtualDisplay::WaitFor([&] { return HelpVisible() && (help = ClientOf(kHelpTitle)).width() == 488; }, 20s))
        << "the help window did not open by itself at its scaled size";
    EXPECT_EQ(help.size(), QSize(488, 221));
    // The settings program as configured lists no cards: it never loads the driver.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), {});
    ASSERT_NE(mapped.find("libQt6Widgets"), std::string::npos) << "cannot read the program's mappings";
    EXPECT_EQ(mapped.find("libCARDDRV"), std::string::npos) << "the settings program loaded the driver";
    const QRect main = ClientOf("Setup");
    Frame mainFrame, helpFrame;
    ASSERT_TRUE(FrameOf("Setup", mainFrame) && FrameOf(kHelpTitle, helpFrame));
    const QRect mainOuter = main.adjusted(-mainFrame.left, -mainFrame.top, mainFrame.right, mainFrame.bottom);
    const QRect helpOuter = help.adjusted(-helpFrame.left, -helpFrame.top, helpFrame.right, helpFrame.bottom);
    EXPECT_LE(std::abs(mainOuter.center().x() - helpOuter.center().x()), 2) << "not centred on the main window";
    EXPECT_LE(std::abs(mainOuter.center().y() - helpOuter.center().y()), 2) << "not centred on the main window";
    EXPECT_NE(display->Run("xprop -name '" + std::string(kHelpTitle) + "' _NET_WM_STATE").find("ABOVE"),
              std::string::npos)
        << "the help window does not stay on top";

    // The header: large dark type on the white window, across the top of the client area.
    QImage shot = display->Screenshot();
    int dark = 0;
    for (int y = main.top() + 19; y < main.top() + 19 + 30; ++y)
        for (int x = main.center().x() - 200; x < main.center().x() + 200; ++x)
            if (qGray(shot.pixel(x, y)) < 80)
                ++dark;
    EXPECT_GT(dark, 300) << "no header line below the menu bar";
    // The help text shows from its beginning: the dark grey title and the yellow words of
    // the first circle's paragraph on the grey box.
    bool yellow = false;
    int darkGrey = 0;
    for (int y = help.top() + 24; y < help.bottom() - 40; ++y)
        for (int x = help.left(); x < help.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            yellow |= qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 120;
            darkGrey += qRed(p) == 64 && qGreen(p) == 64 && qBlue(p) == 64;
        }
    EXPECT_TRUE(yellow) << "the help text lacks its yellow words";
    EXPECT_GT(darkGrey, 200) << "the help text lacks its dark grey title";

    // Enter presses Start: the help hides and the Connector's popup opens pinned.
    KeysTo(kHelpTitle, "Return");
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !HelpVisible() && PopupVisible(); }, 10s));
    QRect popup;
    ASSERT_TRUE(
        VirtualDisplay::WaitFor([&] { return (popup = ClientOf("Connector")).size() == QSize(233, 118); }, 10s));
    Pointer(60, kScreenH - 60);
    Click(60, kScreenH - 60);
    EXPECT_FALSE(VirtualDisplay::WaitFor([&] { return !PopupVisible(); }, 1s)) << "the demonstrated popup is pinned";

    // Help > How to use this program shows it again; Help > Technical Support the other.
    ASSERT_TRUE(display->MenuKeysTo("Setup", "alt+h", "o")) << "the Help menu did not open";
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return HelpVisible(); }, 10s)) << "Help > How to use did nothing";
    // The window manager activates the shown help window a moment later; let that land
    // first, or it takes the keys meant for the main window.
    VirtualDisplay::WaitFor([&] { return display->Run("xdotool getactivewindow getwindowname").find(kHelpTitle) == 0; },
                            3s);
    ASSERT_TRUE(display->MenuKeysTo("Setup", "alt+h", "t")) << "the Help menu did not open";
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed("Technical Support").empty(); }, 10s))
        << "Help > Technical Support did nothing";
    // Sized while hidden, before any window of its kind had shown the window manager's
    // frame: its client area is still the memo above the Close button.
    QRect support;
    EXPECT_TRUE(VirtualDisplay::WaitFor(
        [&] { return (support = ClientOf("Technical Support")).size() == QSize(305, 122); }, 10s))
        << "support window's client " << support.width() << "x" << support.height() << ", expected 305x122";
    // It belongs to the main window and leaves its menu bar within reach.
    EXPECT_EQ(display->OwnerOf("Technical Support"), display->WindowNamed("Setup"));
    const QRect supportOuter = display->OuterOf("Technical Support");
    const QRect menuBar(main.left(), main.top(), main.width(), 19);
    EXPECT_FALSE(supportOuter.intersects(menuBar))
        << "the support window at " << supportOuter.x() << "," << supportOuter.y() << " " << supportOuter.width() << "x"
        << supportOuter.height() << " covers the menu bar";
    EXPECT_EQ(display->OwnerOf(kHelpTitle), display->WindowNamed("Setup"));
    // With the support window open, the mouse still reaches the menus that it used to
    // cover: a click on "Options" and one on "Help" each open their menu.
    for (int titleX : {main.left() + 60, main.left() + 105}) {
        // The main window active first: under load, a click that activates it may not also
        // reach its menu bar.
        display->Run("xdotool search --name '^Setup$' windowactivate --sync %1");
        EXPECT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                if (!display->MenuShown()) // a second click would close a menu that came late
                    Click(titleX, main.top() + 9);
                return VirtualDisplay::WaitFor([&] { return display->MenuShown(); }, 5s);
            },
            20s))
            << "a click on the menu title at x " << titleX << " opened no menu";
        display->Run("xdotool key Escape");
        EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return !display->MenuShown(); }, 5s)) << "the menu stayed open";
    }
    KeysTo("Technical Support", "Escape");
    EXPECT_TRUE(VirtualDisplay::WaitFor([&] { return display->WindowNamed("Technical Support").empty(); }, 10s))
        << "Esc did not close the support window";
}

TEST_F(SettingsEndToEnd, popupPinnedByMovingIntoItClosesWhenThePointerWalksOutWithoutAWindowManager)
{
    Start(VirtualDisplay::WindowManager::None);
    ASSERT_FALSE(HasFatalFailure());
    StartPastTheHelp();
    ASSERT_FALSE(HasFatalFailure());
    WalkOutOfThePopupThroughEveryEdge();
}

TEST_F(SettingsEndToEnd, popupPinnedByMovingIntoItClosesWhenThePointerWalksOutUnderAWindowManager)
{
    Start(VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(HasFatalFailure());
    StartPastTheHelp();
    ASSERT_FALSE(HasFatalFailure());
    WalkOutOfThePopupThroughEveryEdge();
}

} // namespace
