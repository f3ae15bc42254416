// Highlight menus: the kind menus and their entries, names, the check mark, what an
// entry's click does, and Previous/Next through the entries of one kind.
#include "tests/support/SetupCtrlsTesting.h"

#include "SetupCtrlsFixture.h"

#include "framework/stdctrls/Button.h"

#include <algorithm>

namespace {

// Puts highlights with a title and a kind on a board, has the board painted so that they make
// their menu entries, and then reads the main menu or clicks in it. Entries come with the paint,
// so a test calls PaintBoard or ShowForm before it looks for one. An entry's click opens and pins
// a popup, and the popup's own buttons, found by component name, close it or lead on to a
// neighbouring entry. The form, board and main menu come from the base fixture.
class SetupCtrlsMenus : public BoardFixture {
protected:
    // Paints the board once, so its highlights make their entries in child order.
    void PaintBoard()
    {
        // Painting into a bitmap needs no shown window, so the menu can be tested on a form that
        // was never opened.
        TBitmap out;
        out.SetSize(board->Width(), board->Height());
        board->PaintHandler(out.Surface(), {0, 0}, Rect(0, 0, board->Width(), board->Height()));
    }

    static TMenuItem* EntryOf(TMenuItem* kindMenu, const std::string& caption)
    {
        // A null menu ends the loop at once and gives nullptr, the same answer as a missing
        // caption. Captions must match exactly, ampersand included, and the first match wins.
        for (int i = 0; kindMenu && i < kindMenu->Count(); ++i)
            if (kindMenu->Items(i)->Caption() == caption)
                return kindMenu->Items(i);
        return nullptr;
    }

    static void Press(TBoardHighlight* h, const char* button)
    {
        // These assertions return from this helper only: after a failure here the calling test
        // still runs on.
        ASSERT_NE(h->PopupForm(), nullptr);
        auto* b = dynamic_cast<TButton*>(h->PopupForm()->FindComponent(button));
        ASSERT_NE(b, nullptr);
        b->Click();
    }

    static bool OpenAndPinned(TBoardHighlight* h)
    {
        // The popup is tested first because a highlight that has not built one returns null; for
        // it the answer is false.
        return h->PopupForm() && h->PopupForm()->Visible() && h->Pinned() && h->Hot();
    }
};

TEST_F(SetupCtrlsMenus, kindMenusStandInOneOrderWhateverTheOrderOfFirstPaints)
{
    // All six orders of the three kinds, so no order of arrival is left out.
    const THighlightType orders[][3] = {
        {htSettings, htCalibration, htOptions}, {htSettings, htOptions, htCalibration},
        {htCalibration, htSettings, htOptions}, {htCalibration, htOptions, htSettings},
        {htOptions, htSettings, htCalibration}, {htOptions, htCalibration, htSettings},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << "painted " << int(order[0]) << int(order[1]) << int(order[2]));
        MakeForm();
        MakeBoard();
        for (int i = 0; i < 3; ++i) {
            // Each highlight painted alone, in the order of the case.
            TBoardHighlight* h = AddHighlight("Feature", order[i], Bounds(10 + 70 * i, 10, 60, 60));
            // The highlights are added and painted one at a time because a single paint of all
            // three would make the entries in child order. Here the kind menus arrive in the order
            // of the case, such as Options, then Calibration, then Settings, and each later one
            // has to find its place among those already there.
            PaintBoard();
            ASSERT_TRUE(TBoardHighlightTesting::GlyphsReady(h));
        }
        // The kind menus stand between File and Help, in this one order for each case.
        EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Settings", "&Calibration", "&Options", "&Help"}));
        EXPECT_EQ(KindMenu("&Settings")->Name(), "Settings1");
        EXPECT_EQ(KindMenu("&Calibration")->Name(), "Calibration1");
        EXPECT_EQ(KindMenu("&Options")->Name(), "Options1");
        for (const char* kind : {"&Settings", "&Calibration", "&Options"})
            EXPECT_EQ(Captions(KindMenu(kind)), std::vector<std::string>{"Feature"}) << kind;
        // Each round expects the names to end in 1 again, so no menu of the round before may be
        // left on the form.
        DropForm();
    }
}

TEST_F(SetupCtrlsMenus, withoutHelpTheKindMenusGoLast)
{
    MakeForm();
    MakeBoard();
    // With Help gone there is no entry to stand in front of, so the kind menus go to the end.
    // Settings still comes before Options, although the Options highlight was added first.
    menu->Items()->Remove(helpMenu);
    AddHighlight("A", htOptions, Bounds(10, 10, 60, 60));
    AddHighlight("B", htSettings, Bounds(80, 10, 60, 60));
    PaintBoard();
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Settings", "&Options"}));
}

TEST_F(SetupCtrlsMenus, entriesFollowTitleAndKind)
{
    MakeForm();
    MakeBoard();
    // The first two share title and kind and so get one entry between them; the third has the same
    // title but another kind and gets an entry of its own.
    TBoardHighlight* first = AddHighlight("&Jumper J5", htSettings, Bounds(10, 10, 60, 60));
    TBoardHighlight* linked = AddHighlight("&Jumper J5", htSettings, Bounds(80, 10, 60, 60));
    TBoardHighlight* otherKind = AddHighlight("&Jumper J5", htCalibration, Bounds(150, 10, 60, 60));
    AddHighlight("", htOptions, Bounds(220, 10, 60, 60));
    AddHighlight("12", htSettings, Bounds(290, 10, 60, 60));
    PaintBoard();

    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Settings", "&Calibration", "&Options", "&Help"}));
    EXPECT_EQ(Captions(KindMenu("&Settings")), (std::vector<std::string>{"&Jumper J5", "12"}));
    EXPECT_EQ(Captions(KindMenu("&Calibration")), std::vector<std::string>{"&Jumper J5"});
    EXPECT_EQ(KindMenu("&Options")->Count(), 0) << "an empty title makes the kind menu only";

    TMenuItem* entry = EntryOf(KindMenu("&Settings"), "&Jumper J5");
    // The name is the caption without its ampersand and space, plus a number: "&Jumper J5" gives
    // JumperJ5 and then 1. The Calibration entry has the same caption, and since the name is taken
    // on this form it becomes JumperJ52.
    EXPECT_EQ(entry->Name(), "JumperJ51");
    EXPECT_EQ(entry->Owner(), form);
    // The shared entry calls the highlight that was painted first; the linked one made no entry
    // and is not its target.
    EXPECT_TRUE(entry->OnClick == TNotifyEvent(first, &TBoardHighlight::MenuItemClick));
    EXPECT_FALSE(entry->OnClick == TNotifyEvent(linked, &TBoardHighlight::MenuItemClick));
    TMenuItem* calibration = EntryOf(KindMenu("&Calibration"), "&Jumper J5");
    EXPECT_EQ(calibration->Name(), "JumperJ52");
    EXPECT_TRUE(calibration->OnClick == TNotifyEvent(otherKind, &TBoardHighlight::MenuItemClick));
    // A title without letters gives no identifier; the entry still gets a valid name or none.
    TMenuItem* digits = EntryOf(KindMenu("&Settings"), "12");
    ASSERT_NE(digits, nullptr);
    EXPECT_TRUE(digits->Name().empty() || TComponent::IsValidIdent(digits->Name())) << digits->Name();
}

TEST_F(SetupCtrlsMenus, takenNamesGetTheNextFreeNumber)
{
    MakeForm();
    MakeBoard();
    (new TMenuItem(form))->SetName("options1");
    (new TMenuItem(form))->SetName("Connector1");
    (new TMenuItem(form))->SetName("Connector2");
    // The names taken above push the numbers up: "options1" blocks Options1 although its case
    // differs, and Connector1 and Connector2 leave 3 as the first free number.
    AddHighlight("Connector", htOptions, Bounds(10, 10, 60, 60));
    PaintBoard();
    TMenuItem* options = KindMenu("&Options");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Name(), "Options2");
    ASSERT_EQ(options->Count(), 1);
    EXPECT_EQ(options->Items(0)->Name(), "Connector3");
}

TEST_F(SetupCtrlsMenus, hostKindMenuTakesOurEntriesAfterItsOwnAndNavigationReachesThem)
{
    MakeForm();
    MakeBoard();
    // The host's menu carries the caption that the board would give its own Options menu, so the
    // board has to use it instead of adding a second one.
    TMenuItem* hostOptions = new TMenuItem(form);
    hostOptions->SetCaption("&Options");
    menu->Items()->Insert(1, hostOptions);
    // Collects the senders of the host items' clicks, which shows on whose behalf navigation
    // reached them.
    std::vector<TObject*> hostClicks;
    for (const char* caption : {"Host A", "Host B"}) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->OnClick = TNotifyEvent::FromFunction([&hostClicks](TObject* sender) { hostClicks.push_back(sender); });
        hostOptions->Add(item);
    }
    TBoardHighlight* conn = AddHighlight("Conn", htOptions, Bounds(10, 10, 60, 60));
    TBoardHighlight* power = AddHighlight("Power", htOptions, Bounds(80, 10, 60, 60));
    ShowForm();
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Options", "&Help"}));
    EXPECT_EQ(Captions(hostOptions), (std::vector<std::string>{"Host A", "Host B", "Conn", "Power"}));

    EntryOf(hostOptions, "Conn")->Click();
    ASSERT_TRUE(OpenAndPinned(conn));
    // Conn is at index 2, so Previous goes to index 1, the host's own item. The popup closes, and
    // the item's handler runs with the highlight as its sender, not the menu item.
    Press(conn, "PreviousButton");
    EXPECT_FALSE(conn->PopupForm()->Visible());
    EXPECT_EQ(hostClicks, std::vector<TObject*>{conn});

    EntryOf(hostOptions, "Power")->Click();
    ASSERT_TRUE(OpenAndPinned(power));
    // Power is last, at index 3, so Next wraps round to index 0, again a host item.
    Press(power, "NextButton");
    EXPECT_FALSE(power->PopupForm()->Visible());
    EXPECT_EQ(hostClicks, (std::vector<TObject*>{conn, power}));
}

TEST_F(SetupCtrlsMenus, entryClickOpensAndPinsAndACheckedEntryCloses)
{
    MakeForm();
    MakeBoard();
    TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(10, 10, 60, 60));
    ShowForm();
    TMenuItem* entry = EntryOf(KindMenu("&Settings"), "Jumper");
    ASSERT_NE(entry, nullptr);

    entry->Click();
    Settle();
    EXPECT_TRUE(OpenAndPinned(h));
    EXPECT_TRUE(entry->Checked());
    EXPECT_EQ(Screen->ActiveForm(), h->PopupForm());

    // The entry is checked now, so the same click that opened the popup closes it.
    entry->Click();
    Settle();
    EXPECT_FALSE(h->PopupForm()->Visible());
    EXPECT_FALSE(entry->Checked());
    EXPECT_FALSE(h->Hot());

    // An open but unpinned popup behind the main window: the unchecked entry pins it
    // and brings it to the front.
    Hover(h);
    ASSERT_FALSE(h->Pinned());
    form->BringToFront();
    Settle();
    ASSERT_EQ(Screen->ActiveForm(), form);
    entry->Click();
    Settle();
    EXPECT_TRUE(OpenAndPinned(h));
    EXPECT_TRUE(entry->Checked());
    EXPECT_EQ(Screen->ActiveForm(), h->PopupForm());
}

TEST_F(SetupCtrlsMenus, checkedEntryClosesTheLinkedHighlightsPopup)
{
    MakeForm();
    MakeBoard();
    TBoardHighlight* owner = AddHighlight("Jumper", htSettings, Bounds(10, 10, 60, 60));
    TBoardHighlight* builder = AddHighlight("Jumper", htSettings, Bounds(200, 10, 60, 60));
    ShowForm();
    TMenuItem* entry = EntryOf(KindMenu("&Settings"), "Jumper");
    // The entry's click goes to the first highlight, while the popup below is built by the second.
    // The click therefore has to find the popup through the link between the two.
    ASSERT_TRUE(entry->OnClick == TNotifyEvent(owner, &TBoardHighlight::MenuItemClick));

    Hover(builder);
    Pointer->Click();
    // The hovered highlight built the popup; the one that owns the entry still has none of its
    // own.
    ASSERT_EQ(owner->PopupForm(), nullptr);
    ASSERT_TRUE(OpenAndPinned(builder));
    ASSERT_TRUE(entry->Checked());

    entry->Click();
    EXPECT_FALSE(builder->PopupForm()->Visible());
    EXPECT_FALSE(entry->Checked());
    EXPECT_FALSE(owner->Hot() || builder->Hot());
}

TEST_F(SetupCtrlsMenus, previousAndNextWalkTheKindMenuRoundAndRound)
{
    MakeForm();
    MakeBoard();
    std::vector<TBoardHighlight*> hs;
    for (const char* title : {"A", "B", "C"})
        hs.push_back(AddHighlight(title, htSettings, Bounds(10 + 70 * int(hs.size()), 10, 60, 60)));
    TBoardHighlight* otherKind = AddHighlight("D", htOptions, Bounds(10, 100, 60, 60));
    ShowForm();
    TMenuItem* kind = KindMenu("&Settings");
    ASSERT_EQ(Captions(kind), (std::vector<std::string>{"A", "B", "C"}));

    // Both numbers are indexes into the highlights and into the kind menu alike, which hold the
    // same order.
    struct Case {
        int from;
        const char* button;
        int to;
    };
    const Case cases[] = {{0, "NextButton", 1},     {1, "NextButton", 2},     {2, "NextButton", 0},
                          {0, "PreviousButton", 2}, {2, "PreviousButton", 1}, {1, "PreviousButton", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " from " << c.from);
        // This click opens the popup only because the entry is unchecked; Done at the end of each
        // round sees to that.
        kind->Items(c.from)->Click();
        ASSERT_TRUE(OpenAndPinned(hs[c.from]));
        Press(hs[c.from], c.button);
        Settle();
        for (int i = 0; i < 3; ++i) {
            // Checks all three each time, so a popup left open behind the new one fails as well as
            // a wrong target.
            EXPECT_EQ(OpenAndPinned(hs[i]), i == c.to) << hs[i]->Title();
            EXPECT_EQ(kind->Items(i)->Checked(), i == c.to) << hs[i]->Title();
        }
        EXPECT_EQ(Screen->ActiveForm(), hs[c.to]->PopupForm());
        Press(hs[c.to], "DoneButton");
    }
    // The walk stays within one kind: the Options highlight was never opened.
    EXPECT_EQ(otherKind->PopupForm(), nullptr);
}

TEST_F(SetupCtrlsMenus, singleEntryPreviousAndNextReopenTheSamePopupInPlace)
{
    MakeForm();
    MakeBoard();
    TBoardHighlight* h = AddHighlight("Connector", htOptions, Bounds(10, 10, 60, 60));
    h->SetRadioPanel(AddPanel(Bounds(500, 100, 150, 20)));
    ShowForm();
    TMenuItem* entry = EntryOf(KindMenu("&Options"), "Connector");
    for (const char* button : {"PreviousButton", "NextButton"}) {
        SCOPED_TRACE(button);
        entry->Click();
        ASSERT_TRUE(OpenAndPinned(h));
        TPopupForm* popup = h->PopupForm();
        // Moved away from where it was built, so that a popup placed anew would show in the
        // position checked below.
        popup->SetBounds(40, 500, popup->Width(), popup->Height());
        Press(h, button);
        Settle();
        // The only entry is its own neighbour in both directions, so the popup is shown again:
        // same window, same place, still pinned and active.
        EXPECT_EQ(h->PopupForm(), popup);
        EXPECT_TRUE(OpenAndPinned(h));
        EXPECT_TRUE(entry->Checked());
        EXPECT_EQ(popup->Left(), 40);
        EXPECT_EQ(popup->Top(), 500);
        EXPECT_EQ(PopupCount(), 1);
        EXPECT_EQ(Screen->ActiveForm(), popup);
        EXPECT_TRUE(h->PopupActive());
        Press(h, "DoneButton");
        EXPECT_FALSE(popup->Visible());
        EXPECT_FALSE(entry->Checked());
    }
}

TEST_F(SetupCtrlsMenus, boardWithoutMenuAddsNothing)
{
    MakeForm();
    MakeBoard();
    // Taken away before the first paint, so the highlights find no menu when they would make their
    // entries.
    board->SetMenu(nullptr);
    TBoardHighlight* h = AddHighlight("Jumper", htSettings, Bounds(10, 10, 60, 60));
    ShowForm();
    EXPECT_EQ(TBoardHighlightTesting::BoardMenu(h), nullptr);
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"&File", "&Help"}));
    Hover(h);
    // Pinning does not depend on a menu entry; the click works without one.
    Pointer->Click();
    EXPECT_TRUE(OpenAndPinned(h));
    Press(h, "NextButton");
    EXPECT_TRUE(h->PopupForm()->Visible()) << "with no menu Next does nothing";
}

} // namespace
