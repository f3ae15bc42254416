// The setup supporter's calibration cycle under the manual clock and the message-box
// responder: readings every 100 ms into the registered views, the failure box with Retry
// and Cancel, and errors from the host.
#include "tests/support/AppFixture.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/SetupSupporter.h"

#include "framework/classes/Exception.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Form.h"
#include "framework/forms/MessageBox.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/ListBox.h"

#include <string>
#include <vector>

namespace {

class THost : public TForm {
public:
    T_CLASS_NAME(THost)
    using TForm::TForm;
};
THost* Host = nullptr;

// Where a host keeps a view's controls.
struct View {
    TListBox* Readings = nullptr;
    TButton* Button = nullptr;
    TControl* Hidden = nullptr;
};

class CalibrationCycle : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        App->CreateForm(Host);
        NewSupporter();
    }

    // A supporter with 8 channels whose host reads channel goodChannel well.
    void NewSupporter()
    {
        Sup = new TSetupSupporter(Host);
        Sup->SetChannels(8);
        Sup->OnGetCalibString = TCalibEvent::FromFunction([this](TObject* sender, std::uint8_t channel, bool& bad) {
            EXPECT_EQ(sender, Sup);
            trace.push_back("channel " + std::to_string(channel));
            if (channel == throwAt)
                throw Exception("Channel " + std::to_string(channel) + " cannot be read");
            if (channel == goodChannel)
                bad = false;
            return std::to_string(channel) + ".25 V";
        });
        Sup->SetOnBeginCalib(TNotifyEvent::FromFunction([this](TObject*) { trace.push_back("begin"); }));
        Sup->OnStartButtonClick = TNotifyEvent::FromFunction([](TObject*) {});
    }

    void TearDown() override
    {
        AppFixture::TearDown();
        Host = nullptr;
    }

    View& AddView(int lines = 8)
    {
        views.push_back(std::make_unique<View>());
        View& v = *views.back();
        v.Readings = new TListBox(Host);
        FillLines(v.Readings, lines);
        v.Button = new TButton(Host);
        v.Button->SetCaption("Stop");
        v.Hidden = new TButton(Host);
        Sup->AddCalibView({&v.Readings, &v.Button, &v.Hidden});
        return v;
    }

    static void FillLines(TListBox* list, int lines)
    {
        list->Items()->Clear();
        for (int i = 0; i < lines; ++i)
            list->Items()->Add("");
    }

    static std::vector<std::string> Lines(const View& v)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < v.Readings->Items()->Count(); ++i)
            lines.push_back(v.Readings->Items()->Strings(i));
        return lines;
    }

    static std::vector<std::string> ExpectedLines(int channels)
    {
        std::vector<std::string> lines;
        for (int c = 0; c < channels; ++c)
            lines.push_back("Channel " + std::to_string(c) + "\t" + std::to_string(c) + ".25 V");
        return lines;
    }

    // The supporter as a host starts it: no help pending.
    void Start()
    {
        Sup->SetCalibrating(true);
        trace.clear();
    }

    TSetupSupporter* Sup = nullptr;
    std::vector<std::unique_ptr<View>> views;
    std::vector<std::string> trace;
    int goodChannel = 3;
    int throwAt = -1;
};

const char* const kFailureText =
    "Total A/D failure. The card may not be installed, or it may be installed at a different base address.";

TEST_F(CalibrationCycle, readsEveryChannelIntoEveryViewEvery100ms)
{
    View& first = AddView();
    View& second = AddView();
    Start();
    Clock.Advance(99);
    EXPECT_TRUE(trace.empty()) << "the first reading comes one period after the start";
    Clock.Advance(1);
    std::vector<std::string> expectedTrace{"begin"};
    for (int c = 0; c < 8; ++c)
        expectedTrace.push_back("channel " + std::to_string(c));
    EXPECT_EQ(trace, expectedTrace);
    EXPECT_EQ(Lines(first), ExpectedLines(8));
    EXPECT_EQ(Lines(second), ExpectedLines(8));
    EXPECT_FALSE(first.Hidden->Visible() || second.Hidden->Visible());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(Sup->Calibrating());

    trace.clear();
    Clock.Advance(100);
    EXPECT_EQ(trace.size(), 9u) << "the next reading 100 ms later";
    EXPECT_EQ(first.Button->Caption(), "Stop") << "a running cycle leaves the buttons alone";
}

TEST_F(CalibrationCycle, aReadingWithoutAGoodChannelOffersRetry)
{
    View& view = AddView();
    goodChannel = -1;
    for (int answer : {IDRETRY, IDCANCEL}) {
        SCOPED_TRACE(answer == IDRETRY ? "Retry" : "Cancel");
        Boxes.clear();
        BoxAnswer = answer;
        view.Button->SetCaption("Stop");
        view.Button->OnClick = nullptr;
        FillLines(view.Readings, 8);
        Start();
        Clock.Advance(100);
        EXPECT_EQ(Lines(view), ExpectedLines(8)) << "the lines are written before the box";
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, kFailureText);
        EXPECT_EQ(Boxes[0].Caption, "Total A/D failure");
        EXPECT_EQ(Boxes[0].Flags, 0x50135u);
        if (answer == IDRETRY) {
            EXPECT_TRUE(Sup->Calibrating());
            EXPECT_EQ(view.Button->Caption(), "Stop");
            trace.clear();
            Clock.Advance(100);
            EXPECT_EQ(trace.front(), "begin") << "readings resume";
            Sup->SetCalibrating(false);
        } else {
            EXPECT_FALSE(Sup->Calibrating());
            EXPECT_EQ(view.Button->Caption(), "Start");
            EXPECT_TRUE(view.Button->OnClick == Sup->OnStartButtonClick);
            EXPECT_EQ(Clock.ActiveCount(), 0);
        }
    }
}

TEST_F(CalibrationCycle, theTimerIsStoppedWhileABoxIsOpen)
{
    AddView();
    goodChannel = -1;
    int ticksSeenWhileOpen = 0;
    App->SetMessageBoxResponder([&](const std::string&, const std::string&, unsigned) {
        const std::size_t before = trace.size();
        Clock.Advance(500);
        ticksSeenWhileOpen += static_cast<int>(trace.size() - before);
        return IDCANCEL;
    });
    Start();
    Clock.Advance(100);
    EXPECT_EQ(ticksSeenWhileOpen, 0);
}

TEST_F(CalibrationCycle, withoutChangeButtonsStoppingLeavesTheButtons)
{
    View& view = AddView();
    Sup->SetChangeButtons(false);
    goodChannel = -1;
    BoxAnswer = IDCANCEL;
    Start();
    Clock.Advance(100);
    EXPECT_FALSE(Sup->Calibrating());
    EXPECT_EQ(view.Button->Caption(), "Stop");
}

TEST_F(CalibrationCycle, withoutViewsTheEventsAreCalledAndTheBoxesShown)
{
    goodChannel = -1;
    BoxAnswer = IDCANCEL;
    Start();
    Clock.Advance(100);
    EXPECT_EQ(trace.size(), 9u);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, kFailureText);
}

TEST_F(CalibrationCycle, noChannelsIsATotalFailure)
{
    View& view = AddView();
    Sup->SetChannels(0);
    BoxAnswer = IDCANCEL;
    Start();
    Clock.Advance(100);
    EXPECT_EQ(trace, std::vector<std::string>{"begin"});
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Total A/D failure");
    EXPECT_FALSE(view.Hidden->Visible()) << "hidden before the channels, even with none";
}

TEST_F(CalibrationCycle, beginCalibComesBeforeTheCheckOfOnGetCalibString)
{
    View& view = AddView();
    Sup->OnGetCalibString = nullptr;
    Start();
    Clock.Advance(100);
    EXPECT_EQ(trace, std::vector<std::string>{"begin"});
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Error: calibration begun, but OnGetCalibString isn't assigned.");
    EXPECT_EQ(Boxes[0].Caption, "OnGetCalibString Not Assigned");
    EXPECT_EQ(Boxes[0].Flags, 0x50030u);
    EXPECT_FALSE(Sup->Calibrating());
    EXPECT_EQ(view.Button->Caption(), "Start");
    EXPECT_TRUE(view.Hidden->Visible()) << "nothing hidden: the reading ended at the check";
}

TEST_F(CalibrationCycle, startingAgainWhileRunningKeepsThePeriod)
{
    AddView();
    Start();
    Clock.Advance(60);
    Sup->SetCalibrating(true);
    Clock.Advance(40);
    EXPECT_FALSE(trace.empty());
}

TEST_F(CalibrationCycle, anErrorEndsTheReadingAndIsReported)
{
    struct Case {
        const char* what;
        int lines;
        int throwAt;
        const char* message;
    };
    const Case cases[] = {{"from the host's handler", 8, 5, "Channel 5 cannot be read."},
                          {"a readings list that is too short", 4, -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        views.clear();
        NewSupporter(); // a fresh supporter, views and all
        AddView(c.lines);
        throwAt = c.throwAt;
        Boxes.clear();
        Start();
        Clock.Advance(100);
        ASSERT_EQ(Boxes.size(), 1u);
        if (*c.message) {
            EXPECT_EQ(Boxes[0].Text, c.message);
        }
        EXPECT_TRUE(Sup->Calibrating()) << "an error leaves Calibrating as it was";
        Sup->SetCalibrating(false);
    }
}

TEST_F(CalibrationCycle, noReadingStartsWhileAnErrorReportIsOpen)
{
    AddView();
    throwAt = 0;
    int readingsWhileOpen = -1;
    App->SetMessageBoxResponder([&](const std::string&, const std::string&, unsigned) {
        const std::size_t before = trace.size();
        Clock.Advance(300); // three ticks while the report is open
        readingsWhileOpen = static_cast<int>(trace.size() - before);
        return IDOK;
    });
    Start();
    Clock.Advance(100);
    EXPECT_EQ(readingsWhileOpen, 0);
    trace.clear();
    Clock.Advance(100);
    EXPECT_EQ(trace.front(), "begin") << "readings go on once the report is closed";
}

TEST_F(CalibrationCycle, aPendingHelpWindowTakesTheFirstTick)
{
    AddView();
    Sup->BuildWindows();
    Sup->SetCalibrating(true);
    trace.clear();
    Clock.Advance(100);
    EXPECT_TRUE(Sup->HelpForm()->Visible());
    EXPECT_TRUE(trace.empty()) << "that tick only shows the help window";
    EXPECT_EQ(Clock.ActiveCount(), 1);
    Clock.Advance(100);
    EXPECT_EQ(trace.front(), "begin");
}

TEST_F(CalibrationCycle, atMost256Views)
{
    std::vector<TListBox*> lists(TSetupSupporter::kMaxCalibViews + 1, nullptr);
    for (int i = 0; i < TSetupSupporter::kMaxCalibViews; ++i)
        Sup->AddCalibView({&lists[static_cast<std::size_t>(i)], nullptr, nullptr});
    EXPECT_THROW(Sup->AddCalibView({&lists.back(), nullptr, nullptr}), EInvalidOperation);
    EXPECT_EQ(static_cast<int>(Sup->CalibViews().size()), TSetupSupporter::kMaxCalibViews);
}

TEST_F(CalibrationCycle, theControlThereAtTheTimeOfUseIsTaken)
{
    View& view = AddView();
    Start();
    TListBox* replacement = new TListBox(Host);
    FillLines(replacement, 8);
    TListBox* old = view.Readings;
    view.Readings = replacement;
    Clock.Advance(100);
    EXPECT_EQ(Lines(view), ExpectedLines(8));
    EXPECT_EQ(old->Items()->Strings(0), "");
}

} // namespace
