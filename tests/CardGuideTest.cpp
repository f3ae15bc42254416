// The card guide's main window on the offscreen screen with the simulated driver, which
// the test finds through its own run path: the installed cards it lists, and its
// calibration view under the manual clock.
#include "tests/support/AppFixture.h"
#include "tests/support/SimulatedCards.h"

#include "examples/cardguide/CalibForm.h"
#include "examples/cardguide/CardGuide.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/SetupSupporter.h"

#include "framework/classes/Strings.h"
#include "framework/forms/MessageBox.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/ListBox.h"
#include "framework/stdctrls/Memo.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const TStrings* strings)
{
    std::vector<std::string> lines;
    for (int i = 0; i < strings->Count(); ++i)
        lines.push_back(strings->Strings(i));
    return lines;
}

class CardGuide : public AppFixture {
protected:
    // The window as the program makes it, and the supporter's build at the first idle moment.
    void Start()
    {
        App->CreateForm(GuideForm);
        App->Idle();
        ASSERT_NE(GuideForm->SetSup->PCIForm(), nullptr) << "the build did not run";
    }

    void TearDown() override
    {
        AppFixture::TearDown();
        GuideForm = nullptr;
    }

    std::vector<std::string> Listed() const { return LinesOf(GuideForm->SetSup->PCIForm()->PCIMemo->Lines()); }
    std::vector<std::string> Readings() const { return LinesOf(GuideForm->CalibView->ReadingsList->Items()); }

    SimulatedCards cards;
};

struct CardsCase {
    const char* name;
    const char* config; // nullptr: the simulator's own two cards
    std::vector<std::string> lines;
    const char* header;
};

class CardGuideCards : public CardGuide, public ::testing::WithParamInterface<CardsCase> {};

TEST_P(CardGuideCards, cardsWindowListsTheFamilysCards)
{
    const CardsCase& c = GetParam();
    if (c.config)
        cards.Configure(c.config);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(GuideForm->SetSup->PCIForm()->Visible());
    EXPECT_EQ(Listed(), c.lines);
    EXPECT_EQ(GuideForm->SetSup->HeaderLabel()->Caption(), c.header);
    EXPECT_TRUE(Boxes.empty());
}

const char* const kFound = "PCIe-KRT-24 Settings Program";
const char* const kNotFound = "No PCIe-KRT-24 Found";

INSTANTIATE_TEST_SUITE_P(
    Drivers, CardGuideCards,
    ::testing::Values(CardsCase{"builtInCards",
                                nullptr,
                                {"PCIe-KRT-24 (simulated) (24 channels) device 0FD0, card 0",
                                 "PCIe-KRT-12 (simulated) (12 channels) device 0FC0, card 1"},
                                kFound},
                      CardsCase{"otherDeviceIdsLeftOut",
                                "card 0x0FE0 \"Other\"\ncard 0x0FC0 \"Bench 12\"\n",
                                {"Bench 12 (12 channels) device 0FC0, card 1"},
                                kFound},
                      CardsCase{"unansweredCardSkippedUnnamedOneGoesByItsModel",
                                "card 0x0FD0 \"A\" query-fails\ncard 0x0FD0 \"B\" name-size=0\n",
                                {"PCIe-KRT-24 (24 channels) device 0FD0, card 1"},
                                kFound},
                      CardsCase{"onlyOtherDevices", "card 0x1234 \"Other\"\n", {"No Card Found"}, kNotFound},
                      CardsCase{"noCard", "count 0\n", {"No Card Found"}, kNotFound}),
    [](const ::testing::TestParamInfo<CardsCase>& info) { return std::string(info.param.name); });

TEST_F(CardGuide, fileMenuEntryAboveExitShowsTheClosedCardsWindowAgain)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    TMenuItem* file = GuideForm->File1;
    ASSERT_EQ(file->Count(), 2);
    EXPECT_EQ(file->Items(0)->Caption(), "Display PCIe-KRT-24 Cards Installed");
    EXPECT_EQ(file->Items(1), GuideForm->Exit2);

    TPCIForm* cardsWindow = GuideForm->SetSup->PCIForm();
    cardsWindow->CloseButton->Click();
    EXPECT_FALSE(cardsWindow->Visible());
    file->Items(0)->Click();
    EXPECT_TRUE(cardsWindow->Visible());
    Clock.Advance(100);
    EXPECT_TRUE(cardsWindow->Visible() && GuideForm->SetSup->HelpForm()->Visible()) << "both open together";
}

TEST_F(CardGuide, calibrationViewReadsEveryChannelEvery100msUntilStopped)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Clock.Advance(100); // the help window's tick
    TCalibForm* view = GuideForm->CalibView;
    EXPECT_FALSE(view->Visible());
    GuideForm->CalibrationView1->Click();
    EXPECT_TRUE(view->Visible());
    EXPECT_EQ(Readings(), std::vector<std::string>(8, ""));
    EXPECT_TRUE(view->StatusLabel->Visible());

    view->StartButton->Click();
    EXPECT_EQ(view->StartButton->Caption(), "Stop");
    Clock.Advance(99);
    EXPECT_EQ(Readings(), std::vector<std::string>(8, "")) << "no reading before one period";
    Clock.Advance(1);
    EXPECT_EQ(Readings(), (std::vector<std::string>{"Channel 0\t0.24 V", "Channel 1\t0.77 V", "Channel 2\t1.25 V",
                                                    "Channel 3\t1.73 V", "Channel 4\t2.26 V", "Channel 5\t2.74 V",
                                                    "Channel 6\t3.27 V", "Channel 7\t3.75 V"}));
    EXPECT_FALSE(view->StatusLabel->Visible()) << "hidden while reading";
    Clock.Advance(100);
    EXPECT_EQ(Readings()[0], "Channel 0\t0.25 V") << "the next reading drifts";
    EXPECT_TRUE(Boxes.empty());

    view->StartButton->Click();
    EXPECT_FALSE(GuideForm->SetSup->Calibrating());
    EXPECT_EQ(view->StartButton->Caption(), "Start");
    EXPECT_TRUE(view->StatusLabel->Visible());
    const std::vector<std::string> last = Readings();
    Clock.Advance(500);
    EXPECT_EQ(Readings(), last) << "no readings after Stop";

    view->StartButton->Click(); // a Start button again
    Clock.Advance(100);
    EXPECT_NE(Readings(), last);
}

TEST_F(CardGuide, missingCardBringsTheFailureBoxRetryResumesCancelStops)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Clock.Advance(100);
    TCalibForm* view = GuideForm->CalibView;
    GuideForm->CalibrationView1->Click();
    view->MissingCardBox->SetChecked(true);
    view->StartButton->Click();

    BoxAnswer = IDRETRY;
    Clock.Advance(100);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Total A/D failure");
    EXPECT_EQ(Readings()[7], "Channel 7\tno reading");
    EXPECT_TRUE(GuideForm->SetSup->Calibrating()) << "Retry resumes";
    EXPECT_EQ(view->StartButton->Caption(), "Stop");

    BoxAnswer = IDCANCEL;
    Clock.Advance(100);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_FALSE(GuideForm->SetSup->Calibrating());
    EXPECT_EQ(view->StartButton->Caption(), "Start");
    EXPECT_TRUE(view->StatusLabel->Visible());
    EXPECT_EQ(view->StatusLabel->Caption(), "No channel read well: is the card installed?");
    Clock.Advance(500);
    EXPECT_EQ(Boxes.size(), 2u) << "Cancel stops the readings";

    view->MissingCardBox->SetChecked(false);
    view->StartButton->Click();
    Clock.Advance(100);
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Readings()[2].substr(0, 10), "Channel 2\t");
    EXPECT_NE(Readings()[2], "Channel 2\tno reading");
}

} // namespace
