// The setup supporter: its one-time build of the header line, the help window and the
// support window, and its timer that shows the help window, on the screen backend
// under the manual clock.
#include "tests/support/AppFixture.h"
#include "tests/support/HelpDocumentRtf.h"
#include "tests/support/HostileDrivers.h"
#include "tests/support/NativeWindow.h"
#include "tests/support/SimulatedCards.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"

#include "carddrv/CardFamily.h"
#include "carddrv/LLCARDDRV.h"
#include "framework/backend/Backend.h"
#include "framework/classes/Exception.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Form.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/Memo.h"
#include "framework/stdctrls/RichEdit.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Owner of the supporter and of the windows and header label it builds, so their lifetime is tied
// to this form.
class THostForm : public TForm {
public:
    T_CLASS_NAME(THostForm)
    using TForm::TForm;
};
// Filled by CreateForm in SetUp and cleared in TearDown, so no test begins with the previous
// test's pointer.
THostForm* Host = nullptr;

// A board image that counts the demonstrations it is asked for.
class TCountingBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    // Running total over the object's life; nothing resets it, so callers compare it with their
    // own running count.
    int Starts = 0;

protected:
    // A start message is counted and goes no further, so the base class does not see it and no
    // demonstration runs during the test. Everything else must still reach the base or the control
    // would stop working as a window.
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_BOARDSTART)
            ++Starts;
        else
            TBoardImage::Dispatch(m);
    }
};

TScreenMetrics ScreenOf(int width, int height)
{
    TScreenMetrics m;
    m.Width = width;
    m.Height = height;
    // The work area covers the whole screen, with nothing taken off for a task bar, so the
    // expected sizes depend on the width and height alone.
    m.WorkArea = Rect(0, 0, width, height);
    return m;
}

class SetupSupporter : public AppFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below use the screen and the application.
        AppFixture::SetUp();
        // A width of 800 is the point up to which the help window keeps its unscaled size of 305
        // by 138. The override has to be in place before a build, which reads it.
        Screen->SetMetricsOverride(ScreenOf(800, 600));
        App->CreateForm(Host);
        Host->SetBounds(100, 100, 700, 500);
        Sup = new TSetupSupporter(Host);
        Sup->SetCompanyName("Talvo");
        // The two names differ only in the second hyphen, so a caption shows which of them the
        // build used.
        Sup->SetCardNameA("PCIe-KRT-24");
        Sup->SetCardNameB("PCIe-KRT24");
        // Construction leaves the series flag on; it is switched off here so that the plain
        // wording is the starting point.
        Sup->SetbSeries(false);
    }

    void TearDown() override
    {
        Screen->SetMetricsOverride(std::nullopt);
        AppFixture::TearDown();
        Host = nullptr;
    }

    // Drops what a build made, so the next build can make it again.
    void DropBuild()
    {
        // These three pieces are the ones every build makes. The installed-cards window and its
        // menu entry are not touched here, so tests that cause them to be built delete them first.
        delete Sup->HeaderLabel();
        delete Sup->HelpForm();
        delete Sup->TechForm();
        Settle();
    }

    // A key as the window system delivers it to the control's window.
    static void PressKey(TWinControl* control, TKey key) { native::PressKeyOn(control, key); }

    // Created with Host as its owner, so TearDown does not delete it and a test may delete it
    // early.
    TSetupSupporter* Sup = nullptr;
};

TEST_F(SetupSupporter, constructionSetsTheDocumentedValuesAndNoTimer)
{
    // No owner is given, because an object on the stack is destroyed by its scope and must not be
    // deleted by a form as well.
    TSetupSupporter fresh(nullptr);
    EXPECT_EQ(fresh.CompanyName(), "");
    EXPECT_FALSE(fresh.UseCardNameB());
    EXPECT_FALSE(fresh.MultiPort());
    EXPECT_EQ(fresh.Channels(), 8);
    EXPECT_TRUE(fresh.ChangeButtons());
    EXPECT_TRUE(fresh.bSeries());
    EXPECT_FALSE(fresh.HelpPending() || fresh.Calibrating());
    // The window exists from construction on, before any build, so timer messages have somewhere
    // to go.
    EXPECT_NE(fresh.WindowHandle(), nullptr);
    EXPECT_EQ(fresh.HeaderLabel(), nullptr);
    EXPECT_EQ(fresh.PCIForm(), nullptr);
    // The clock counts timers for the whole program, so this also covers the fixture's own
    // supporter, which has not built anything yet.
    EXPECT_EQ(Clock.ActiveCount(), 0);
}

TEST_F(SetupSupporter, headerLineNamesTheCardOnTheMainWindow)
{
    struct Case {
        bool useB, series;
        const char* header;
    };
    const Case cases[] = {{false, false, "PCIe-KRT-24 Settings Program"},
                          {false, true, "PCIe-KRT-24 Series Settings Program"},
                          {true, false, "PCIe-KRT24 Settings Program"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Sup->SetUseCardNameB(c.useB);
        Sup->SetbSeries(c.series);
        Sup->BuildWindows();
        TLabel* label = Sup->HeaderLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), c.header);
        EXPECT_EQ(label->Name(), "HeaderLabel");
        EXPECT_EQ(label->Owner(), Host);
        EXPECT_EQ(label->Parent(), Host);
        EXPECT_EQ(label->Align(), alTop);
        EXPECT_EQ(label->Alignment(), taCenter);
        EXPECT_EQ(label->Width(), Host->ClientWidth());
        EXPECT_EQ(label->Font()->Size(), 18);
        EXPECT_EQ(label->Font()->Name(), "Tahoma");
        EXPECT_EQ(label->Font()->Style(), TFontStyles{fsBold});
        EXPECT_EQ(label->Font()->Color(), clBlack);
        // The installed-cards window depends on the host assigning that handler, and this fixture
        // leaves it unassigned.
        EXPECT_EQ(Sup->PCIForm(), nullptr) << "no installed-cards window without OnGetCardString";
        DropBuild();
    }
}

TEST_F(SetupSupporter, helpDocumentIsAssembledByteForByte)
{
    // The settings program's document.
    EXPECT_EQ(Sup->HelpDocument(), HelpDocumentRtf({}));

    struct Case {
        const char* what;
        bool series, multiPort, cardString;
    };
    // Each switch is tried alone first, so a mismatch points to one passage of the document, and
    // then all are on together to check that the passages combine.
    const Case cases[] = {{"series", true, false, false},
                          {"several ports", false, true, false},
                          {"installed cards", false, false, true},
                          {"all", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sup->SetbSeries(c.series);
        Sup->SetMultiPort(c.multiPort);
        // Only the presence of a handler matters to the expected text. Assigning null in the other
        // cases clears what an earlier round set.
        Sup->OnGetCardString =
            c.cardString ? TPCIEvent::FromFunction([](TObject*, int) { return std::string("card"); }) : nullptr;
        HelpDocumentOptions o;
        o.Series = c.series;
        o.MultiPort = c.multiPort;
        o.CardString = c.cardString;
        EXPECT_EQ(Sup->HelpDocument(), HelpDocumentRtf(o));
    }
}

TEST_F(SetupSupporter, namesWithRtfSyntaxStayText)
{
    // Braces delimit groups in RTF and a backslash starts a control word, so unescaped they would
    // vanish or swallow the text after them. The name ends in a single backslash, the hardest
    // place, because the rest of the title follows directly.
    Sup->SetCompanyName("Talvo {R&D}\\");
    Sup->BuildWindows();
    // The check reads the parsed document instead of the RTF source, so it proves what the user
    // sees and not how the escaping is spelled.
    const TRichDocument& doc = Sup->HelpForm()->HelpRich->Document();
    ASSERT_FALSE(doc.Paragraphs.empty());
    // Formatting may split one paragraph into several runs, so they are joined before comparing.
    std::string title;
    for (const TRichRun& run : doc.Paragraphs.front().Runs)
        title += run.Text;
    EXPECT_EQ(title, "Talvo {R&D}\\ PCIe-KRT-24 Settings Program");
}

TEST_F(SetupSupporter, windowsAreFittedToTheirContents)
{
    Sup->BuildWindows();
    THelpForm* help = Sup->HelpForm();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Name(), "HelpForm");
    EXPECT_EQ(help->Owner(), Host);
    EXPECT_EQ(help->Caption(), "Instructions for Settings utility");
    EXPECT_EQ(help->FormStyle(), fsStayOnTop);
    EXPECT_EQ(help->Position(), poMainFormCenter);
    EXPECT_FALSE(help->Visible());
    EXPECT_FALSE(help->AutoSize()) << "the fit is done once";
    EXPECT_EQ(help->ClientWidth(), 305);
    EXPECT_EQ(help->ClientHeight(), 138);
    EXPECT_EQ(help->HelpLabel->Caption(), "How to use this program");
    EXPECT_EQ(help->HelpLabel->Top(), 0);
    // The text area starts at 24, so a label of that height or more would touch or cover its first
    // line.
    EXPECT_LT(help->HelpLabel->Height(), 24);
    // The vertical layout adds up to the client height: text from 24 to 97, a gap of 8, the button
    // from 105 to 130, and 8 left below it, which makes 138.
    EXPECT_EQ(help->HelpRich->BoundsRect(), Bounds(0, 24, 305, 73));
    EXPECT_EQ(help->HelpRich->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
    EXPECT_TRUE(help->HelpRich->ReadOnly());
    EXPECT_EQ(help->HelpRich->ScrollBars(), ssVertical);
    EXPECT_EQ(help->HelpRich->Color(), RGB(221, 221, 221));
    EXPECT_EQ(help->StartButton->BoundsRect(), Bounds(66, 105, 173, 25));
    // With neither side anchored, the button keeps its relative place when the width changes
    // instead of sticking to an edge.
    EXPECT_EQ(help->StartButton->Anchors(), TAnchors{akBottom});
    // Being both default and cancel button is what lets Enter and Esc do the same as a click.
    EXPECT_TRUE(help->StartButton->Default() && help->StartButton->Cancel());
    EXPECT_EQ(help->CloseButton, nullptr);

    TTechForm* tech = Sup->TechForm();
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->Caption(), "Technical Support");
    EXPECT_EQ(tech->FormStyle(), fsStayOnTop);
    EXPECT_EQ(tech->Position(), poDefaultPosOnly);
    EXPECT_EQ(tech->ClientWidth(), 305);
    EXPECT_EQ(tech->ClientHeight(), 122);
    EXPECT_EQ(tech->TechMemo->BoundsRect(), Bounds(0, 0, 305, 89));
    // Centred in the width: (305 - 73) / 2 is 116.
    EXPECT_EQ(tech->CloseButton->BoundsRect(), Bounds(116, 97, 73, 25));
    EXPECT_TRUE(tech->CloseButton->Cancel());
    // Two paragraphs with a blank line between them.
    ASSERT_EQ(tech->TechMemo->Lines()->Count(), 3);
    EXPECT_EQ(tech->TechMemo->Lines()->Strings(1), "");
    // Only a fragment is compared, chosen because the company name set in SetUp has to appear
    // inside it.
    EXPECT_NE(
        tech->TechMemo->Lines()->Strings(0).find(" and Talvo stands ready to provide that help. You can call us "),
        std::string::npos);
}

TEST_F(SetupSupporter, helpWindowScalesToTheScreen)
{
    struct Case {
        int screenWidth, screenHeight;
        int clientWidth, clientHeight;
    };
    // Both sides scale by screen width over 800, rounded, and do not shrink below that width. For
    // 1024 the factor is 1.28: 305 becomes 390.4, so 390, and 138 becomes 176.64, so 177. The
    // screen height plays no part: 1920 by 1080 gives 2.4, hence 732 by 331.
    const Case cases[] = {{640, 480, 305, 138},
                          {800, 600, 305, 138},
                          {1024, 768, 390, 177},
                          {1280, 1024, 488, 221},
                          {1920, 1080, 732, 331}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        Screen->SetMetricsOverride(ScreenOf(c.screenWidth, c.screenHeight));
        Sup->BuildWindows();
        THelpForm* help = Sup->HelpForm();
        EXPECT_EQ(help->ClientWidth(), c.clientWidth);
        EXPECT_EQ(help->ClientHeight(), c.clientHeight);
        // The text grows with the window; the button keeps its distance from the bottom
        // and stays centred.
        EXPECT_EQ(help->HelpRich->BoundsRect(), Bounds(0, 24, c.clientWidth, c.clientHeight - 65));
        EXPECT_EQ(help->StartButton->Top(), c.clientHeight - 33);
        // Twice the left edge plus the button width equals the client width when exactly centred.
        // The tolerance covers odd remainders: 390 - 173 is 217, which cannot be halved in whole
        // pixels.
        EXPECT_LE(std::abs(2 * help->StartButton->Left() + 173 - c.clientWidth), 2);
        EXPECT_EQ(Sup->TechForm()->ClientWidth(), 305) << "the support window is not scaled";
        DropBuild();
    }
}

TEST_F(SetupSupporter, helpOpensByItselfOnce100msAfterTheBuild)
{
    // The build is reached here through the idle event, as in a running application, and not by
    // calling BuildWindows.
    App->OnIdle = TIdleEvent(Sup, &TSetupSupporter::ApplicationIdle);
    App->Idle();
    ASSERT_NE(Sup->HelpForm(), nullptr);
    EXPECT_TRUE(Sup->HelpPending());
    EXPECT_EQ(Clock.ActiveCount(), 1);
    // One millisecond short of the period and then the last one, so both an early and a late
    // opening fail.
    Clock.Advance(99);
    EXPECT_FALSE(Sup->HelpForm()->Visible());
    Clock.Advance(1);
    EXPECT_TRUE(Sup->HelpForm()->Visible());
    EXPECT_FALSE(Sup->HelpPending());
    EXPECT_EQ(Clock.ActiveCount(), 0) << "the timer stops with nothing pending";

    // Hidden by hand and followed by ten more periods: a timer still running would bring the
    // window back.
    Sup->HelpForm()->Hide();
    Clock.Advance(1000);
    EXPECT_FALSE(Sup->HelpForm()->Visible());
}

TEST_F(SetupSupporter, buildRunsOnceHoweverOftenTheApplicationIsIdle)
{
    App->OnIdle = TIdleEvent(Sup, &TSetupSupporter::ApplicationIdle);
    App->Idle();
    EXPECT_FALSE(App->OnIdle) << "the idle handler removes itself";
    // Taken after the first idle call. A second build would add components to Host and raise this
    // number.
    const int owned = Host->ComponentCount();
    THelpForm* help = Sup->HelpForm();
    for (int i = 0; i < 3; ++i)
        App->Idle();
    EXPECT_EQ(Host->ComponentCount(), owned);
    EXPECT_EQ(Sup->HelpForm(), help);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SetupSupporter, aRefusedTimerIsReportedAndTheHelpWaitsForTheMenu)
{
    // From here on the clock refuses new timers, so the build fails at the step that starts the
    // help timer.
    Clock.SetExhausted(true);
    App->OnIdle = TIdleEvent(Sup, &TSetupSupporter::ApplicationIdle);
    App->Idle();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Not enough timers available.");
    EXPECT_EQ(Sup->HeaderLabel()->Caption(), "PCIe-KRT-24 Settings Program") << "what was built stays";
    // The request stays pending, but with no timer running nothing carries it out, however far the
    // clock moves.
    EXPECT_TRUE(Sup->HelpPending());
    Clock.Advance(1000);
    EXPECT_FALSE(Sup->HelpForm()->Visible());
}

TEST_F(SetupSupporter, destroyedBeforeItsFirstTickItLeavesNoTimer)
{
    Sup->BuildWindows();
    ASSERT_EQ(Clock.ActiveCount(), 1);
    // Fetched before the delete, since the supporter cannot be asked afterwards. The window
    // belongs to Host and outlives it.
    THelpForm* help = Sup->HelpForm();
    delete Sup;
    EXPECT_EQ(Clock.ActiveCount(), 0);
    // Well past the 100 ms period: a timer left behind would fire for an object that no longer
    // exists.
    Clock.Advance(500);
    EXPECT_FALSE(help->Visible());
}

TEST_F(SetupSupporter, assigningOnBeginCalibRestartsThePeriod)
{
    Sup->BuildWindows();
    // The build starts the period at 0, so the help would be due at 100. The assignment at 60
    // moves that to 160: at 120 the window is still hidden, and the last 40 bring it up.
    Clock.Advance(60);
    Sup->SetOnBeginCalib(TNotifyEvent::FromFunction([](TObject*) {}));
    Clock.Advance(60);
    EXPECT_FALSE(Sup->HelpForm()->Visible());
    Clock.Advance(40);
    EXPECT_TRUE(Sup->HelpForm()->Visible());
}

TEST_F(SetupSupporter, timerMessagesRunTheTickAndOthersGoToTheDefaultProcedure)
{
    Sup->BuildWindows();
    // The result starts at 99 so that the 0 checked below must have been written by the default
    // handling and is not just left over.
    TMessage other{WM_USER + 7, 1, 2, 99};
    Sup->WndProc(other);
    EXPECT_EQ(other.Result, 0);
    EXPECT_FALSE(Sup->HelpForm()->Visible());
    // The tick is run by message alone, without moving the clock, and an arbitrary id is accepted.
    TMessage tick{WM_TIMER, 42, 0, 0}; // whatever its id
    Sup->WndProc(tick);
    EXPECT_TRUE(Sup->HelpForm()->Visible());
}

TEST_F(SetupSupporter, enterEscAndStartHideTheHelpAndDemonstrateTheBoard)
{
    // The board is not handed to the supporter; being placed on Host is the only link between
    // them.
    auto* board = new TCountingBoard(Host);
    board->SetParent(Host);
    Host->Show();
    Sup->BuildWindows();
    THelpForm* help = Sup->HelpForm();
    // Both Enter keys and Esc go through the button's default and cancel roles, while the last
    // entry clicks it directly and ignores its key.
    const struct {
        const char* what;
        bool byKey;
        TKey key;
    } ways[] = {{"Enter", true, TKey::Return},
                {"keypad Enter", true, TKey::Enter},
                {"Esc", true, TKey::Escape},
                {"click", false, TKey::Return}};
    int starts = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        help->Show();
        Settle();
        ASSERT_TRUE(help->Visible());
        if (way.byKey)
            PressKey(help->HelpRich, way.key); // the focus in the text: the key reaches the form
        else
            help->StartButton->Click();
        Settle();
        EXPECT_FALSE(help->Visible());
        // The expected total rises by one each round, so a way that starts the board twice fails
        // just as one that does not start it.
        EXPECT_EQ(board->Starts, ++starts);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SetupSupporter, startWithoutABoardImageOnlyHidesTheHelp)
{
    Host->Show();
    Sup->BuildWindows();
    Sup->HelpForm()->Show();
    Settle();
    // The click has to cope with finding no board on Host: the window still hides and no error box
    // appears.
    Sup->HelpForm()->StartButton->Click();
    EXPECT_FALSE(Sup->HelpForm()->Visible());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SetupSupporter, escAndCloseHideTheSupportWindow)
{
    Host->Show();
    Sup->BuildWindows();
    TTechForm* tech = Sup->TechForm();
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Esc" : "Close");
        tech->Show();
        Settle();
        // Esc is sent to the memo, where the focus would be while reading, and has to reach the
        // Close button through its cancel role.
        if (byKey)
            PressKey(tech->TechMemo, TKey::Escape);
        else
            tech->CloseButton->Click();
        Settle();
        EXPECT_FALSE(tech->Visible());
    }
    // Its close box only hides it too; it can be shown again.
    tech->Show();
    // Closing must not free the form, because the same pointer is used again right after.
    tech->Close();
    EXPECT_FALSE(tech->Visible());
    tech->Show();
    EXPECT_TRUE(tech->Visible());
}

// The installed-cards window, counting the cards through the driver bound at run time:
// the simulated library, which this test finds through its own run path, reporting the
// count its configuration gives.
class SetupSupporterCards : public SetupSupporter {
protected:
    void SetUp() override
    {
        SetupSupporter::SetUp();
        menu = new TMainMenu(Host);
        Host->SetMenu(menu);
        // The caption has to be exactly this, ampersand included, for the build to put its entry
        // into the menu.
        file = AddItem(menu->Items(), "&File");
        exitItem = AddItem(file, "&Exit");
        AddItem(menu->Items(), "&Help");
        // With this handler assigned, every build in these tests also makes the installed-cards
        // window.
        Sup->OnGetCardString = TPCIEvent::FromFunction([this](TObject* sender, int index) {
            EXPECT_EQ(sender, Sup);
            // Recorded before the possible throw, so the index that fails is in the list too.
            asked.push_back(index);
            if (index == throwAt)
                throw Exception("The card list cannot be read");
            // An index beyond the prepared texts yields an empty string, which the listing treats
            // as no card to show.
            return index < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(index)] : std::string();
        });
    }

    TMenuItem* AddItem(TMenuItem* parent, const std::string& caption)
    {
        // Host owns the item while the given parent only holds it in the menu.
        auto* item = new TMenuItem(Host);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }

    // Needs a build that made the installed-cards window, since the form is used without a check.
    std::vector<std::string> MemoLines() const
    {
        std::vector<std::string> lines;
        TStrings* l = Sup->PCIForm()->PCIMemo->Lines();
        for (int i = 0; i < l->Count(); ++i)
            lines.push_back(l->Strings(i));
        return lines;
    }

    SimulatedCards cards;
    TMainMenu* menu = nullptr;
    TMenuItem* file = nullptr;
    TMenuItem* exitItem = nullptr;
    std::vector<std::string> texts;
    std::vector<int> asked;
    // Indices start at 0, so -1 matches none and the handler does not throw unless a test sets
    // this.
    int throwAt = -1;
};

TEST_F(SetupSupporterCards, listsTheCardsTheHostDescribes)
{
    struct Case {
        const char* what;
        const char* config;
        std::vector<std::string> texts;
        std::vector<std::string> lines;
        std::vector<int> asked;
        const char* header;
    };
    // Empty texts are skipped, yet every index below the count is asked: count 3 with an empty
    // second text asks 0, 1 and 2 and lists two lines. The not-found header follows from the
    // listed lines and not from the count, so count 2 with two empty texts gives it too. A count
    // of zero or less asks nothing.
    const Case cases[] = {
        {"two cards",
         "card 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n",
         {"first", "second"},
         {"first", "second"},
         {0, 1},
         "PCIe-KRT-24 Settings Program"},
        {"three, the second empty",
         "count 3\n",
         {"one", "", "three"},
         {"one", "three"},
         {0, 1, 2},
         "PCIe-KRT-24 Settings Program"},
        {"every text empty", "count 2\n", {"", ""}, {"No Card Found"}, {0, 1}, "No PCIe-KRT-24 Found"},
        {"count 0", "count 0\n", {"unused"}, {"No Card Found"}, {}, "No PCIe-KRT-24 Found"},
        {"negative count", "count -1\n", {"unused"}, {"No Card Found"}, {}, "No PCIe-KRT-24 Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the build, which reads the count while it fills the list.
        cards.Configure(c.config);
        texts = c.texts;
        asked.clear();
        Sup->BuildWindows();
        ASSERT_NE(Sup->PCIForm(), nullptr);
        EXPECT_EQ(MemoLines(), c.lines);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Sup->HeaderLabel()->Caption(), c.header);
        EXPECT_TRUE(Boxes.empty());
        delete Sup->PCIForm();
        // The build puts its entry above Exit, so item 0 is the one to remove. Left in place, it
        // would still be in the menu when the next case builds again.
        delete file->Items(0);
        DropBuild();
    }
}

// A host that describes each card as the driver does, through the same rules as the
// switchbox, against drivers that lie: the window lists exactly what the driver has, and
// a count beyond any machine does not ask the host about every index up to it.
TEST_F(SetupSupporterCards, hostileDriversGiveExactLinesAndABoundedListing)
{
    int queried = 0;
    // Counts the calls themselves, including those answered with an empty string, because the
    // bound is on how often the host is asked.
    Sup->OnGetCardString = TPCIEvent::FromFunction([&](TObject*, int index) {
        ++queried;
        const auto card = carddrv::ReadCardInfo(LLCARDDRV::QueryCardInfo, index);
        // A card that cannot be read and one that reports no channels are both answered with an
        // empty text, which keeps them out of the list.
        if (!card || card->Channels == 0)
            return std::string();
        char id[16];
        // Four upper-case digits with leading zeros: a card named A with id 0x0FD0 at index 0
        // becomes "A[0FD0] @0". The index at the end shows which position a line came from when
        // names repeat.
        std::snprintf(id, sizeof id, "%04X", static_cast<unsigned>(card->DeviceId));
        return card->Name + "[" + id + "] @" + std::to_string(index);
    });
    for (const HostileDriver& c : HostileDrivers()) {
        SCOPED_TRACE(c.Name);
        cards.Configure(c.Config);
        queried = 0;
        Sup->BuildWindows();
        ASSERT_NE(Sup->PCIForm(), nullptr);
        // The table gives an empty list for drivers with nothing to show, and the window then
        // holds its single fallback line.
        EXPECT_EQ(MemoLines(), c.Listed.empty() ? std::vector<std::string>{"No Card Found"} : c.Listed);
        EXPECT_EQ(queried, c.Queried);
        EXPECT_EQ(Sup->HeaderLabel()->Caption(),
                  c.Listed.empty() ? "No PCIe-KRT-24 Found" : "PCIe-KRT-24 Settings Program");
        EXPECT_TRUE(Boxes.empty());
        delete Sup->PCIForm();
        delete file->Items(0);
        DropBuild();
    }
}

TEST_F(SetupSupporterCards, notFoundHeaderTakesTheSeriesWording)
{
    cards.Configure("count 0\n");
    Sup->SetbSeries(true);
    Sup->BuildWindows();
    // The series form also adds the word "Card", which the plain not-found header lacks.
    EXPECT_EQ(Sup->HeaderLabel()->Caption(), "No PCIe-KRT-24 Series Card Found");
}

TEST_F(SetupSupporterCards, theWindowOpensAtOnceAndTheFileMenuShowsItAgain)
{
    cards.Configure("count 1\n");
    texts = {"PCIe-KRT-24 (24 channels) device 0FD0, card 0"};
    Sup->SetUseCardNameB(true);
    Sup->BuildWindows();
    TPCIForm* form = Sup->PCIForm();
    EXPECT_TRUE(form->Visible()) << "shown before the help window's tick";
    EXPECT_EQ(form->Name(), "PCIForm");
    EXPECT_EQ(form->Owner(), Host);
    EXPECT_EQ(form->Caption(), "PCIe-KRT24 Cards installed");
    EXPECT_EQ(form->FormStyle(), fsStayOnTop);
    EXPECT_EQ(form->Position(), poDefaultPosOnly);
    EXPECT_EQ(form->ClientWidth(), 305);
    EXPECT_EQ(form->ClientHeight(), 122);
    EXPECT_EQ(form->PCIMemo->BoundsRect(), Bounds(0, 0, 305, 89));
    EXPECT_EQ(form->PCIMemo->Font()->Name(), "Tahoma");
    EXPECT_EQ(form->PCIMemo->Font()->Size(), 10);
    EXPECT_EQ(form->PCIMemo->Font()->Style(), TFontStyles{fsBold});
    EXPECT_TRUE(form->PCIMemo->ReadOnly());
    // Exact centring would give 116, as in the support window; the expected value here is one
    // pixel to the left.
    EXPECT_EQ(form->CloseButton->BoundsRect(), Bounds(115, 97, 73, 25)) << "not centred again after the fit";
    EXPECT_EQ(form->CloseButton->Anchors(), TAnchors{akBottom});

    // The entry comes first in the File menu, above Exit.
    ASSERT_EQ(file->Count(), 2);
    TMenuItem* entry = file->Items(0);
    EXPECT_EQ(entry->Name(), "DisplayPCI");
    // Unlike the items made by AddItem, the entry is owned by the File item, so it goes when that
    // item does.
    EXPECT_EQ(entry->Owner(), file);
    EXPECT_EQ(entry->Caption(), "Display PCIe-KRT24 Cards Installed");
    EXPECT_EQ(file->Items(1), exitItem);

    // Closing only hides the form, so the menu entry can show the same object again.
    form->CloseButton->Click();
    EXPECT_FALSE(form->Visible());
    entry->Click();
    EXPECT_TRUE(form->Visible());
    // Both stay on top with the help window when its tick comes.
    Clock.Advance(100);
    EXPECT_TRUE(form->Visible() && Sup->HelpForm()->Visible());
}

TEST_F(SetupSupporterCards, onlyAnItemCaptionedExactlyFileTakesTheEntry)
{
    cards.Configure("count 1\n");
    texts = {"card"};
    // Each caption misses by one detail: the case of a letter, the ampersand, or a trailing space.
    for (const char* caption : {"&file", "File", "&File "}) {
        SCOPED_TRACE(caption);
        file->SetCaption(caption);
        Sup->BuildWindows();
        // Exit alone remains, so DropBuild and the deleted form are enough to clear up and no menu
        // item is removed here.
        EXPECT_EQ(file->Count(), 1) << "no entry";
        EXPECT_EQ(MemoLines(), std::vector<std::string>{"card"}) << "the window is built all the same";
        delete Sup->PCIForm();
        DropBuild();
    }
    // A host with no menu at all must not stop the build either.
    Host->SetMenu(nullptr);
    Sup->BuildWindows();
    EXPECT_NE(Sup->PCIForm(), nullptr);
}

TEST_F(SetupSupporterCards, anErrorFromTheHostEndsTheBuildThere)
{
    cards.Configure("count 3\n");
    texts = {"one", "two", "three"};
    // The second of three cards fails, so there is one line before the error and one card after
    // it.
    throwAt = 1;
    App->OnIdle = TIdleEvent(Sup, &TSetupSupporter::ApplicationIdle);
    App->Idle();
    ASSERT_EQ(Boxes.size(), 1u);
    // The application catches the exception at the idle call and adds the full stop to its text
    // when reporting it.
    EXPECT_EQ(Boxes[0].Text, "The card list cannot be read.");
    // Index 2 is missing: the error ends the listing and is not skipped over.
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"one"});
    // The label was already created and still shows its own name. Its text is written only after
    // the listing, which decides between the normal and the not-found wording.
    EXPECT_EQ(Sup->HeaderLabel()->Caption(), "HeaderLabel") << "the header's text is not set";
    EXPECT_FALSE(Sup->HelpPending());
    Clock.Advance(500);
    // The help window itself exists by then, so it is made before the cards are listed, while the
    // request to open it comes after.
    EXPECT_FALSE(Sup->HelpForm()->Visible()) << "no help tick";
}

} // namespace
