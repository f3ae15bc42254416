// Every window the card guide builds (the cards, help and support windows, the Connector
// popup) measured from outside, as the X server has their client areas, on several screen
// sizes, with no window manager, with openbox and with an openbox that answers late. The
// sizes are the ones the windows are laid out for; a frame the window manager turns out
// to have, or its late answer to a size asked for, must change none of them.
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include <stdlib.h>

namespace {

using namespace std::chrono_literals;

const char* const kMainTitle = "Card Guide";
const char* const kCardsTitle = "PCIe-KRT-24 Cards installed";
const char* const kHelpTitle = "Instructions for Settings utility";
const char* const kSupportTitle = "Technical Support";
const char* const kPopupTitle = "Connector";

enum class Manager { None, Openbox, SlowOpenbox };

struct ScreenCase {
    QSize screen;
    QSize help; // the help window is scaled with the screen
};

class WindowSizes : public ::testing::TestWithParam<std::tuple<ScreenCase, Manager>> {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/window-sizes-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        work = dir;
        const auto [screen, manager] = GetParam();
        display = std::make_unique<VirtualDisplay>(manager == Manager::None ? VirtualDisplay::WindowManager::None
                                                                            : VirtualDisplay::WindowManager::Openbox,
                                                   screen.screen);
        ASSERT_TRUE(display->Ok()) << "no virtual display";
        ASSERT_GT(
            display->Launch(CARDGUIDE_BINARY, {std::string("LD_LIBRARY_PATH=") + SIMDRV_DIR,
                                               "CARDDRV_SIM_CONFIG=", "CARDDRV_SIM_STATE=" + work + "/sim/state"}),
            0);
        // Busy with several programs starting at once, the window manager answers late.
        if (manager == Manager::SlowOpenbox) {
            ASSERT_TRUE(display->PauseWindowManager(300ms));
        }
    }

    void TearDown() override
    {
        if (HasFailure() && display) {
            const std::string path = (std::filesystem::temp_directory_path() /
                                      (std::string("window_sizes_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                                         .string();
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            display->Screenshot().save(QString::fromStdString(path));
            std::cerr << "last screen: " << path << "\n";
        }
        display.reset();
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }

    // Waits for the window's client area to have the size; says what it had otherwise.
    void ExpectClientSize(const std::string& title, QSize expected)
    {
        QRect client;
        EXPECT_TRUE(
            VirtualDisplay::WaitFor([&] { return (client = display->ClientOf(title)).size() == expected; }, 10s))
            << title << ": " << client.width() << "x" << client.height() << ", expected " << expected.width() << "x"
            << expected.height();
    }

    std::string work;
    std::unique_ptr<VirtualDisplay> display;
};

TEST_P(WindowSizes, everyWindowHasTheClientSizeItIsLaidOutFor)
{
    const auto [screen, manager] = GetParam();
    ASSERT_TRUE(VirtualDisplay::WaitFor(
        [&] { return !display->WindowNamed(kCardsTitle).empty() && !display->WindowNamed(kHelpTitle).empty(); }, 20s))
        << "the cards and help windows did not open by themselves";
    ExpectClientSize(kCardsTitle, QSize(305, 122));
    ExpectClientSize(kHelpTitle, screen.help);

    if (manager == Manager::None) {
        // By mouse, which needs no window manager to give the window the keyboard: the
        // Help menu's title, then its entry's mnemonic into the open menu.
        ASSERT_TRUE(VirtualDisplay::WaitFor(
            [&] {
                const QRect main = display->ClientOf(kMainTitle);
                if (!display->MenuShown())
                    display->Click(main.left() + 171, main.top() + 9);
                return VirtualDisplay::WaitFor([&] { return display->MenuShown(); }, 5s);
            },
            20s))
            << "a click on Help opened no menu";
        display->Run("xdotool key t");
    } else {
        ASSERT_TRUE(display->MenuKeysTo(kMainTitle, "alt+h", "t")) << "the Help menu did not open";
    }
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed(kSupportTitle).empty(); }, 10s))
        << "Help > Technical Support did nothing";
    ExpectClientSize(kSupportTitle, QSize(305, 122));

    // Start demonstrates the Connector with its popup.
    if (manager == Manager::None) {
        const QRect help = display->ClientOf(kHelpTitle);
        display->Click(help.center().x(), help.bottom() - 8 - 12);
    } else {
        display->KeysTo(kHelpTitle, "Return");
    }
    ASSERT_TRUE(VirtualDisplay::WaitFor([&] { return !display->WindowNamed(kPopupTitle).empty(); }, 10s))
        << "Start did not open the Connector popup";
    ExpectClientSize(kPopupTitle, QSize(233, 118));
}

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.screen.width() << "x" << c.screen.height(); }
void PrintTo(Manager m, std::ostream* out) { *out << static_cast<int>(m); }

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ScreenCase, Manager>>& info)
{
    const auto [screen, manager] = info.param;
    const char* names[] = {"NoWindowManager", "Openbox", "SlowOpenbox"};
    return std::to_string(screen.screen.width()) + "x" + std::to_string(screen.screen.height()) +
           names[static_cast<int>(manager)];
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSizes,
                         ::testing::Combine(::testing::Values(ScreenCase{{800, 600}, {305, 138}},
                                                              ScreenCase{{1024, 768}, {390, 177}},
                                                              ScreenCase{{1280, 1024}, {488, 221}}),
                                            ::testing::Values(Manager::None, Manager::Openbox, Manager::SlowOpenbox)),
                         CaseName);

} // namespace
