// The settings program's main window, made from its real embedded layout: what the
// layout gives, the run-time menu, centring of the photograph, the Connector highlight's
// look and popup, and File > Exit.
#include "tests/support/SetupCtrlsTesting.h"

#include "SetupCtrlsFixture.h"

#include "settings/template.h"

#include "SetupCtrls/BlendRing.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"

#include "framework/backend/Backend.h"
#include "framework/extctrls/StatusBar.h"
#include "framework/graphics/JPEGImage.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/Memo.h"

namespace {

// Runs the main form under a test application whose pointer, clock and message boxes the tests
// control or read. Each test gets a fresh form in the global MainForm, not yet shown, so layout
// values can be read before painting changes anything. ShowMain brings the first paint, which adds
// the Options menu and centres the photograph. After that, App->Idle lets the supporter build the
// header and the help windows, and Clock.Advance fires the timer that opens the help. Tests of
// popups send WM_BOARDSTART to the photograph or press the help's Start button instead.
class SettingsMainForm : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        App->CreateForm(MainForm);
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so the tests can use
        // MainForm without checking it for null.
        ASSERT_NE(MainForm, nullptr);
        ASSERT_EQ(App->MainForm(), MainForm);
    }

    void TearDown() override
    {
        Pointer->MoveTo(-5000, -5000);
        AppFixture::TearDown();
        // The variable is global and outlives the test, so it is cleared last, once the base class
        // has finished its tear-down, and keeps no pointer from one test to the next.
        MainForm = nullptr;
    }

    void ShowMain()
    {
        // Show alone is not enough: Settle lets the first paint happen, and the menu entry and the
        // centred position depend on it.
        MainForm->Show();
        Settle();
    }

    static std::vector<std::string> TopCaptions()
    {
        std::vector<std::string> captions;
        TMenuItem* root = MainForm->MainMenu1->Items();
        for (int i = 0; i < root->Count(); ++i)
            captions.push_back(root->Items(i)->Caption());
        return captions;
    }
};

// ShowMain is not called here, so these are the layout's own values: two menus at the top, and the
// photograph still at its design position.
TEST_F(SettingsMainForm, layoutGivesTheDescribedWindow)
{
    TMainForm* f = MainForm;
    EXPECT_EQ(f->Caption(), "Setup");
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_EQ(f->Menu(), f->MainMenu1);
    EXPECT_FALSE(f->Visible());

    struct Item {
        TMenuItem* item;
        TMenuItem* parent;
        const char* caption;
        TNotifyEvent click;
    };
    const Item items[] = {
        {f->File1, f->MainMenu1->Items(), "&File", nullptr},
        {f->Exit2, f->File1, "&Exit", TNotifyEvent(f, &TMainForm::Exit2Click)},
        {f->Help1, f->MainMenu1->Items(), "&Help", nullptr},
        {f->Howtousethisprogram1, f->Help1, "H&ow to use this program",
         TNotifyEvent(f, &TMainForm::Howtousethisprogram1Click)},
        {f->TechnicalSupport1, f->Help1, "&Technical Support", TNotifyEvent(f, &TMainForm::TechnicalSupport1Click)},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.caption);
        ASSERT_NE(i.item, nullptr);
        EXPECT_EQ(i.item->Caption(), i.caption);
        EXPECT_EQ(i.item->Parent(), i.parent);
        EXPECT_TRUE(i.item->OnClick == i.click);
    }
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Help"}));

    TBoardImage* b = f->BoardImage1;
    EXPECT_EQ(b->Parent(), f);
    // Bounds takes left, top, width and height. The size equals the picture's 600 x 424, so
    // stretching leaves the photograph at its own scale.
    EXPECT_EQ(b->BoundsRect(), Bounds(150, 74, 600, 424));
    EXPECT_EQ(b->First(), f->ConnectorHighlight);
    EXPECT_EQ(b->Menu(), f->MainMenu1);
    EXPECT_FALSE(b->AutoSize());
    EXPECT_TRUE(b->Stretch());
    EXPECT_TRUE(b->CenterOnForm());
    EXPECT_TRUE(b->Scale());
    EXPECT_FALSE(b->Center());
    EXPECT_FALSE(b->Transparent());
    ASSERT_NE(b->Picture()->Graphic(), nullptr);
    EXPECT_STREQ(b->Picture()->Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(b->Picture()->Width(), 600);
    EXPECT_EQ(b->Picture()->Height(), 424);
    // The ratio is height over width, 424 / 600, about 0.707.
    EXPECT_DOUBLE_EQ(TBoardImageTesting::AspectRatio(b), 424.0 / 600.0);

    TBoardHighlight* h = f->ConnectorHighlight;
    EXPECT_EQ(h->Parent(), b);
    EXPECT_EQ(h->BoundsRect(), Bounds(16, 72, 105, 241));
    EXPECT_EQ(h->HighlightType(), htOptions);
    EXPECT_EQ(h->RadioPanel(), f->ConnectorPanel);
    EXPECT_EQ(h->Title(), "Connector");
    EXPECT_TRUE(h->CreatePopup());

    TRadioPanel* p = f->ConnectorPanel;
    EXPECT_EQ(p->Parent(), f);
    // The panel is hidden and belongs to the form only until the popup is built. Its place
    // relative to the photograph becomes the popup's: 576 - 150 = 426 across and 216 - 74 = 142
    // down.
    EXPECT_EQ(p->BoundsRect(), Bounds(576, 216, 233, 9));
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(p->MemoHeight(), 58);
    EXPECT_EQ(p->FinalAnchors(), (TAnchors{akLeft, akTop}));
    EXPECT_FALSE(p->RadioEnabled());
    EXPECT_EQ(p->BevelOuter(), bvNone);
    ASSERT_EQ(p->Lines()->Count(), 1);
    EXPECT_EQ(p->Lines()->Strings(0),
              "All the DIO signals are on this 78-pin connector; however, it may be more convenient to split it "
              "out to two 37-pin connectors with the optional cable.");
}

TEST_F(SettingsMainForm, firstPaintAddsTheOptionsMenuWithTheConnectorEntry)
{
    ShowMain();
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Options", "&Help"}));
    // The new menu goes between File and Help, so it is at index 1, and Help moves to index 2.
    TMenuItem* options = MainForm->MainMenu1->Items()->Items(1);
    EXPECT_EQ(options->Name(), "Options1");
    EXPECT_EQ(options->Owner(), MainForm);
    ASSERT_EQ(options->Count(), 1);
    TMenuItem* entry = options->Items(0);
    EXPECT_EQ(entry->Caption(), "Connector");
    EXPECT_EQ(entry->Name(), "Connector1");
    EXPECT_EQ(entry->Owner(), MainForm);
    EXPECT_FALSE(entry->Checked());
    EXPECT_TRUE(entry->OnClick == TNotifyEvent(MainForm->ConnectorHighlight, &TBoardHighlight::MenuItemClick));
}

TEST_F(SettingsMainForm, photographIsCentredOnTheMaximisedWindowAtFirstPaint)
{
    ShowMain();
    TBoardImage* b = MainForm->BoardImage1;
    // Maximised on the 1280 x 1024 screen: the caption at the work area's top, what the
    // backend keeps of the frame (its sizing edges on Win32) just off its edges.
    const TFrameMetrics f = Backend().FrameMetrics(MainForm->BorderStyle(), true);
    const TRect work = Screen->WorkAreaRect();
    EXPECT_EQ(MainForm->BoundsRect(),
              Rect(work.Left - f.Left, work.Top - f.Bottom, work.Right + f.Right, work.Bottom + f.Bottom));
    // Centring moves Left and Top but leaves the design position as the layout gave it, since the
    // popup's offset is still reckoned from it.
    EXPECT_EQ(b->DesignLeft(), 150);
    EXPECT_EQ(b->DesignTop(), 74);
    EXPECT_EQ(b->Left(), (MainForm->Width() - 600) / 2);
    EXPECT_EQ(b->Top(), (MainForm->Height() - 424) / 2);
    EXPECT_EQ(b->Width(), 600);
    EXPECT_EQ(b->Height(), 424);
}

TEST_F(SettingsMainForm, photographIsCentredAgainWhenTheRestoredWindowIsResized)
{
    ShowMain();
    TBoardImage* b = MainForm->BoardImage1;
    MainForm->SetWindowState(wsNormal);
    // The odd width shows the rounding: (1001 - 600) / 2 is 200 with the half dropped, and (700 -
    // 424) / 2 is 138. The explicit Repaint below makes sure that a paint follows the resize.
    MainForm->SetBounds(20, 30, 1001, 700);
    Settle();
    MainForm->Repaint();
    Settle();
    ASSERT_EQ(MainForm->Width(), 1001);
    ASSERT_EQ(MainForm->Height(), 700);
    EXPECT_EQ(b->Left(), 200);
    EXPECT_EQ(b->Top(), 138);
    EXPECT_EQ(b->Width(), 600);
    EXPECT_EQ(b->Height(), 424);
    EXPECT_EQ(b->DesignLeft(), 150);
    EXPECT_EQ(b->DesignTop(), 74);
}

TEST_F(SettingsMainForm, connectorHighlightIsABlueRingAtAQuarterOverThePhotograph)
{
    ShowMain();
    TBoardHighlight* h = MainForm->ConnectorHighlight;
    ASSERT_TRUE(TBoardHighlightTesting::GlyphsReady(h));
    EXPECT_EQ(TBoardHighlightTesting::GlyphColor(h), static_cast<TColor>(0x00FF0000));
    EXPECT_FLOAT_EQ(TBoardHighlightTesting::IdleAlpha(h), 0.25f);

    // The photograph pixels beneath the highlight, blended by the reference loop.
    auto* jpeg = static_cast<TJPEGImage*>(MainForm->BoardImage1->Picture()->Graphic());
    TBitmap expected;
    expected.SetSize(105, 241);
    // Copies the part under the highlight, which starts at column 16 and row 72 of the photograph.
    // A pixel takes 4 bytes, so both the column offset and the width of 105 are multiplied by 4.
    for (int y = 0; y < 241; ++y)
        std::copy_n(jpeg->Bitmap().ScanLine(72 + y) + 4 * 16, 4 * 105, expected.ScanLine(y));
    BlendRingReference(expected.ScanLine(0), expected.Stride(), 104, 240, 0.25f, 0x00FF0000, false);

    const TBitmap& idle = *TBoardHighlightTesting::IdleGlyph(h);
    ASSERT_EQ(idle.Width(), 105);
    ASSERT_EQ(idle.Height(), 241);
    // Each differing pixel is counted, but only the first three are reported, so a wholly wrong
    // glyph does not flood the output.
    int wrong = 0;
    for (int y = 0; y < 241; ++y)
        for (int x = 0; x < 105; ++x)
            if (PixelOf(idle, x, y) != PixelOf(expected, x, y) && ++wrong <= 3)
                ADD_FAILURE() << "idle glyph at " << x << "," << y;
    EXPECT_EQ(wrong, 0);

    // On the screen: the ring's centre line on the middle row lies 1/16 of the width in.
    TShot shown = GrabOf(MainForm->BoardImage1);
    // One sixteenth of 105 is about 6.6, so column 7 of the highlight lies on the ring, and row
    // 120 is the middle of rows 0 to 240. Adding 16 and 72 turns them into photograph coordinates.
    const int ringX = 16 + 7, midY = 72 + 120;
    EXPECT_EQ(PixelOf(shown, ringX, midY), PixelOf(expected, 7, 120));
    EXPECT_NE(PixelOf(shown, ringX, midY), PixelOf(jpeg->Bitmap(), ringX, midY)) << "no ring drawn";
    EXPECT_EQ(PixelOf(shown, 16, 72), PixelOf(jpeg->Bitmap(), 16, 72)) << "corner outside the ellipse";
}

TEST_F(SettingsMainForm, connectorPopupIsLaidOutFromThePanelAndPlacedFromTheDesignPosition)
{
    ShowMain();
    // The message is sent straight to the photograph, so the popup opens without the help window
    // or its timer taking part.
    MainForm->BoardImage1->Perform(WM_BOARDSTART, 0, 0);
    Settle();
    TPopupForm* popup = MainForm->ConnectorHighlight->PopupForm();
    ASSERT_NE(popup, nullptr);
    TBoardImage* b = MainForm->BoardImage1;
    // The offsets are those between panel and photograph in the layout, 576 - 150 and 216 - 74,
    // added to where the photograph is now.
    EXPECT_EQ(popup->Left(), b->Left() + 426);
    EXPECT_EQ(popup->Top(), b->Top() + 142);
    EXPECT_EQ(popup->Caption(), "Connector");

    // 9 + 58 + 51 = 118 rows of client area, unless the minimum outer height of 122
    // makes it taller (as on a screen without window frames).
    TRect frame = popup->NonClientMargins();
    // Without window frames the margins are 0 and extra is 122 - 118 = 4. Frames that add 4 rows
    // or more make it 0.
    const int extra = std::max(0, 122 - (frame.Top + frame.Bottom) - 118);
    EXPECT_EQ(popup->ClientWidth(), 233);
    EXPECT_EQ(popup->ClientHeight(), 118 + extra);
    // A missing component, or one that is not a control, gives an empty rectangle, so it fails the
    // comparison instead of crashing the test.
    auto bounds = [&](const char* name) {
        auto* c = dynamic_cast<TControl*>(popup->FindComponent(name));
        return c ? c->BoundsRect() : TRect{};
    };
    EXPECT_EQ(MainForm->ConnectorPanel->Parent(), popup);
    EXPECT_EQ(MainForm->ConnectorPanel->BoundsRect(), Bounds(0, 0, 233, 9));
    // The panel keeps its place at the top and the rest moves down by extra. Without it the memo
    // covers rows 10 to 68, the buttons 74 to 99 and the status bar 99 to 118, the full client
    // height.
    EXPECT_EQ(bounds("StatusMemo"), Bounds(6, 10 + extra, 221, 58));
    EXPECT_EQ(bounds("PreviousButton"), Bounds(6, 74 + extra, 58, 25));
    EXPECT_EQ(bounds("NextButton"), Bounds(87, 74 + extra, 58, 25));
    EXPECT_EQ(bounds("DoneButton"), Bounds(169, 74 + extra, 58, 25));
    EXPECT_EQ(bounds("PopupStatus"), Bounds(0, 99 + extra, 233, 19));
    auto* memo = dynamic_cast<TMemo*>(popup->FindComponent("StatusMemo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Lines()->Text(), MainForm->ConnectorPanel->Lines()->Text());
}

TEST_F(SettingsMainForm, fileExitEndsTheProgram)
{
    ShowMain();
    // Opens the popup first, so that Exit is tried with a second window on the screen.
    MainForm->BoardImage1->Perform(WM_BOARDSTART, 0, 0);
    Settle();
    EXPECT_FALSE(App->Terminated());
    MainForm->Exit2->Click();
    EXPECT_TRUE(App->Terminated());
}

TEST_F(SettingsMainForm, supporterHasTheSettingsProgramsValuesAndFormCreateHandsItTheIdleMoment)
{
    TSetupSupporter* s = MainForm->SetSup;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CompanyName(), "Talvo");
    EXPECT_EQ(s->CardNameA(), "PCIe-KRT-24");
    EXPECT_EQ(s->CardNameB(), "PCIe-KRT24");
    // The two card names differ only in the second hyphen. With this flag off the header uses the
    // first, PCIe-KRT-24.
    EXPECT_FALSE(s->UseCardNameB());
    EXPECT_FALSE(s->MultiPort());
    EXPECT_EQ(s->Channels(), 0);
    EXPECT_TRUE(s->ChangeButtons());
    EXPECT_FALSE(s->bSeries());
    EXPECT_NE(s->CallHow().find("+44 20 7946 0321"), std::string::npos);
    EXPECT_FALSE(s->OnGetCardString || s->OnGetCalibString || s->OnBeginCalib() || s->OnStartButtonClick ||
                 s->OnStopButtonClick);
    // The form has only been created at this point, not shown, so the handler was already set
    // during creation.
    EXPECT_TRUE(App->OnIdle == TIdleEvent(s, &TSetupSupporter::ApplicationIdle));
    EXPECT_EQ(s->HelpForm(), nullptr) << "nothing is built before the first idle moment";
}

TEST_F(SettingsMainForm, firstIdleMomentBuildsTheHeaderAndTheHelpOpensAfter100ms)
{
    // A Help command before the build has no window to show, and does nothing.
    MainForm->Howtousethisprogram1->Click();
    ShowMain();
    // Called by hand, the idle handler builds the header and the help window at once, but the help
    // stays hidden until the clock has advanced 100 ms.
    App->Idle();
    TSetupSupporter* s = MainForm->SetSup;
    TLabel* header = s->HeaderLabel();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Caption(), "PCIe-KRT-24 Settings Program");
    EXPECT_EQ(header->BoundsRect().Top, 0);
    EXPECT_EQ(header->Width(), MainForm->ClientWidth());
    EXPECT_GT(header->Height(), 20) << "18-point type";
    EXPECT_LT(header->Height(), MainForm->BoardImage1->Top()) << "above the photograph";
    EXPECT_EQ(s->PCIForm(), nullptr);

    THelpForm* help = s->HelpForm();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->Visible());
    Clock.Advance(100);
    Settle();
    ASSERT_TRUE(help->Visible());
    EXPECT_EQ(help->ClientWidth(), 488) << "scaled to the 1280 x 1024 screen";
    EXPECT_EQ(help->ClientHeight(), 221);
    // Centred on the main window.
    EXPECT_LE(std::abs(2 * help->Left() + help->Width() - (2 * MainForm->Left() + MainForm->Width())), 1);
    // Twice the centre is compared on both axes, so no half is lost in the sum. The allowed
    // difference of 1 is the half pixel that integer division can drop.
    EXPECT_LE(std::abs(2 * help->Top() + help->Height() - (2 * MainForm->Top() + MainForm->Height())), 1);
    EXPECT_EQ(Screen->ActiveForm(), help);
}

TEST_F(SettingsMainForm, startDemonstratesTheConnectorAndTheHelpCommandsShowTheWindows)
{
    ShowMain();
    App->Idle();
    Clock.Advance(100);
    Settle();
    THelpForm* help = MainForm->SetSup->HelpForm();
    ASSERT_TRUE(help->Visible());
    // Start hides the help, opens the connector's popup pinned, and checks its entry in the
    // Options menu.
    help->StartButton->Click();
    Settle();
    EXPECT_FALSE(help->Visible());
    TBoardHighlight* h = MainForm->ConnectorHighlight;
    ASSERT_NE(h->PopupForm(), nullptr);
    EXPECT_TRUE(h->PopupForm()->Visible());
    EXPECT_TRUE(h->Pinned());
    EXPECT_TRUE(MainForm->MainMenu1->Items()->Items(1)->Items(0)->Checked());

    MainForm->Howtousethisprogram1->Click();
    Settle();
    EXPECT_TRUE(help->Visible());
    // Shown again while visible: nothing changes.
    help->SetBounds(help->Left() + 30, help->Top() + 20, help->Width(), help->Height());
    // The window has just been moved off its centred place, so centring it a second time would
    // show in its bounds.
    const TRect moved = help->BoundsRect();
    MainForm->Howtousethisprogram1->Click();
    Settle();
    EXPECT_EQ(help->BoundsRect(), moved);

    TTechForm* tech = MainForm->SetSup->TechForm();
    EXPECT_FALSE(tech->Visible());
    MainForm->TechnicalSupport1->Click();
    Settle();
    EXPECT_TRUE(tech->Visible());
    EXPECT_EQ(tech->Caption(), "Technical Support");
    // The form is read again after closing, so Close has to hide it and not destroy it.
    tech->CloseButton->Click();
    EXPECT_FALSE(tech->Visible());
}

TEST_F(SettingsMainForm, withoutATimerTheHelpWaitsForTheHelpMenu)
{
    // Set before the first idle moment, because that is when the timer is asked for and has to
    // fail.
    Clock.SetExhausted(true);
    ShowMain();
    App->Idle();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Not enough timers available.");
    // Ten times the usual delay, to show that no timer is still running that would open the help
    // later.
    Clock.Advance(1000);
    THelpForm* help = MainForm->SetSup->HelpForm();
    EXPECT_FALSE(help->Visible());
    // The help window was built in spite of the failed timer, so the menu command can still show
    // it.
    MainForm->Howtousethisprogram1->Click();
    EXPECT_TRUE(help->Visible());
}

} // namespace
