// The switchbox window against the simulated driver, on the screen backend with a
// manual clock: listing the cards, opening one with Go, polling the inputs and writing
// the outputs. The card's registers are watched from outside through the simulator's
// shared state file, the way cardsim sees a running program.
#include "switchbox/MainUnit.h"

#include "carddrv/CardDriver.h"
#include "carddrv/CardFamily.h"
#include "carddrv/CardLock.h"
#include "framework/classes/Strings.h"
#include "framework/extctrls/Timer.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/CheckBox.h"
#include "framework/stdctrls/ComboBox.h"
#include "framework/stdctrls/GroupBox.h"
#include "simdrv/SimState.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HostileDrivers.h"
#include "tests/support/KeyPress.h"
#include "tests/support/SimulatedCards.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

static void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

namespace {

using Boxes24 = std::array<TCheckBox*, 24>;

// The channels shown as checked, as a bit mask; boxes beyond `channels` must not exist.
std::uint32_t ShownBits(const Boxes24& boxes, int channels)
{
    std::uint32_t bits = 0;
    for (int c = 0; c < 24; ++c) {
        TCheckBox* box = boxes[static_cast<std::size_t>(c)];
        if (c >= channels) {
            EXPECT_EQ(box, nullptr) << "box " << c << " of a " << channels << "-channel card";
            continue;
        }
        if (box == nullptr) {
            ADD_FAILURE() << "box " << c << " missing";
            continue;
        }
        if (box->Checked())
            bits |= 1u << c;
    }
    return bits;
}

int CountCheckBoxes(const TComponent* owner)
{
    int n = 0;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (std::string(owner->Components(i)->ClassName()) == "TCheckBox")
            ++n;
    return n;
}

class SwitchboxTest : public AppFixture {
protected:
    void TearDown() override
    {
        AppFixture::TearDown(); // the application frees the window
        MainForm = nullptr;
    }

    // Starts the program's window over the given card list; false if the fixture is broken.
    bool Start(const std::string& config)
    {
        Cards.Configure(config);
        App->CreateForm(MainForm);
        MainForm->Show();
        Settle();
        try {
            Cards.Registers(); // watch the state file from outside, as cardsim does
        } catch (const std::exception& e) {
            ADD_FAILURE() << "bad test config or state file: " << e.what();
            return false;
        }
        return true;
    }

    // A left click in the middle of a control, through the model's pointer handling.
    void ClickOn(TControl* control)
    {
        Pointer->MoveTo(control->ClientToScreen({control->Width() / 2, control->Height() / 2}));
        Pointer->Click();
        Settle(1);
    }

    std::uint32_t Outputs(int card) { return Cards.Registers().Read(card, CARDDRV_REG_OUTPUTS, 4); }
    std::uint32_t Inputs(int card) { return Cards.Registers().Read(card, CARDDRV_REG_INPUTS, 4); }
    void SetInputs(int card, std::uint32_t v) { Cards.Registers().Write(card, CARDDRV_REG_INPUTS, 4, v); }

    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < MainForm->CardCombo->Items()->Count(); ++i)
            items.push_back(MainForm->CardCombo->Items()->Strings(i));
        return items;
    }

    SimulatedCards Cards;
};

// ---- Listing the cards ---------------------------------------------------------------

struct ListCase {
    const char* Name;
    std::string Config;
    std::vector<std::string> Items;
    std::vector<std::pair<int, int>> Cards; // driver index, channels
};
// Test listings name a case by its name, not its bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

const std::string kName255 = Repeat('N', 255);

const ListCase kListCases[] = {
    {"twoSupportedCardsInDriverOrder",
     "card 0x0FD0 \"Bench 24\"\ncard 0x0FC0 \"Bench 12\"\n",
     {"Bench 24[0FD0] @0", "Bench 12[0FC0] @1"},
     {{0, 24}, {1, 12}}},
    {"unsupportedCardKeepsDriverIndices",
     "card 0x1234 \"Other\"\ncard 0x0FC0 \"Twelve\"\n",
     {"Twelve[0FC0] @1"},
     {{1, 12}}},
    {"failedQueryIsSkipped",
     "card 0x0FD0 \"Broken\" query-fails\ncard 0x0FD0 \"Fine\"\n",
     {"Fine[0FD0] @1"},
     {{1, 24}}},
    {"emptyNameAndIndexWithoutLeadingZeros",
     "card 0x0FD1 \"a\"\ncard 0x0FC1 \"b\"\ncard 0x0FC0 \"\"\n",
     {"[0FC0] @2"},
     {{2, 12}}},
    {"twoDigitIndex",
     [] {
         std::string s;
         for (int i = 0; i < 11; ++i)
             s += "card 0x0FE0 \"x\"\n";
         return s + "card 0x0FD0 \"Last\"\n";
     }(),
     {"Last[0FD0] @11"},
     {{11, 24}}},
    {"nameSizeZeroGivesEmptyName", "card 0x0FD0 \"Hidden\" name-size=0\n", {"[0FD0] @0"}, {{0, 24}}},
    {"nameSizeCountsTheTerminator", "card 0x0FD0 \"Cut here\" name-size=4\n", {"Cut[0FD0] @0"}, {{0, 24}}},
    {"nameSizeAbove256Gives255Characters",
     "card 0x0FC0 \"" + kName255 + "\" name-size=300\n",
     {kName255 + "[0FC0] @0"},
     {{0, 12}}},
    {"unterminatedNameStopsAt255Characters",
     "card 0x0FC0 \"Short\" unterminated\n",
     {"Short" + Repeat('#', 250) + "[0FC0] @0"},
     {{0, 12}}},
    {"countBeyondTheCardsQueriesEachIndex",
     "count 4\ncard 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n",
     {"A[0FD0] @0", "B[0FC0] @1"},
     {{0, 24}, {1, 12}}},
    {"countZeroListsNothing", "count 0\ncard 0x0FD0 \"A\"\n", {}, {}},
    {"negativeCountListsNothing", "count -2\ncard 0x0FD0 \"A\"\n", {}, {}},
    {"onlyUnsupportedCards", "card 0x0FC1 \"A\"\ncard 0 \"B\"\n", {}, {}},
};

class SwitchboxListing : public SwitchboxTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(SwitchboxListing, listsSupportedCardsWithDriverIndices)
{
    const ListCase& tc = GetParam();
    ASSERT_TRUE(Start(tc.Config));

    EXPECT_EQ(Items(), tc.Items);
    std::vector<std::pair<int, int>> cards;
    for (const TCardEntry& e : MainForm->CardList)
        cards.emplace_back(e.CardNo, e.ChannelCount);
    EXPECT_EQ(cards, tc.Cards);

    const bool any = !tc.Items.empty();
    EXPECT_EQ(MainForm->CardCombo->ItemIndex(), any ? 0 : -1);
    EXPECT_EQ(MainForm->GoButton->Enabled(), any);
    EXPECT_EQ(MainForm->ActiveControl(), any ? static_cast<TWinControl*>(MainForm->GoButton) : nullptr);
    // Choosing: nothing polled, nothing shown, nothing said.
    EXPECT_FALSE(MainForm->ReadTime->Running());
    EXPECT_EQ(CountCheckBoxes(MainForm), 0);
    EXPECT_TRUE(Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cards, SwitchboxListing, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A driver that lies about its cards: the listing stays bounded, the texts exact, and
// the program goes on as with any card list.
class SwitchboxHostileListing : public SwitchboxTest, public ::testing::WithParamInterface<HostileDriver> {};

TEST_P(SwitchboxHostileListing, listsWhatTheDriverReallyHas)
{
    const HostileDriver& tc = GetParam();
    ASSERT_TRUE(Start(tc.Config));

    EXPECT_EQ(Items(), tc.Listed);
    EXPECT_EQ(MainForm->CardList.size(), tc.Listed.size());
    EXPECT_EQ(MainForm->GoButton->Enabled(), !tc.Listed.empty());
    EXPECT_TRUE(Boxes.empty());
    if (tc.Listed.empty())
        return;
    // The last item opens its card and polls it.
    MainForm->CardCombo->UserSelected(static_cast<int>(tc.Listed.size()) - 1);
    ClickOn(MainForm->GoButton);
    EXPECT_EQ(MainForm->SelectedCard, MainForm->CardList.back().CardNo);
    EXPECT_TRUE(MainForm->ReadTime->Running());
    Clock.Advance(45);
    EXPECT_TRUE(Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, SwitchboxHostileListing, ::testing::ValuesIn(HostileDrivers()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Go: the window for 12 and 24 channels -------------------------------------------

struct LayoutCase {
    const char* Name;
    std::uint32_t DeviceId;
    int Channels;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class SwitchboxLayout : public SwitchboxTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SwitchboxLayout, goBuildsOneBoxPerChannelInStackedGroups)
{
    const LayoutCase& tc = GetParam();
    char config[64];
    std::snprintf(config, sizeof config, "card 0x%04X \"Card\"\n", tc.DeviceId);
    ASSERT_TRUE(Start(config));
    TMainForm* f = MainForm;
    const int width = f->Width(), height = f->Height();

    ClickOn(f->GoButton);

    ASSERT_EQ(f->ChannelCount, tc.Channels);
    EXPECT_EQ(f->SelectedCard, 0);
    const bool wide = tc.Channels == 24;
    EXPECT_EQ(f->InGroup1->Visible(), wide);
    EXPECT_EQ(f->OutGroup1->Visible(), wide);
    // The visible top-aligned groups stack without gaps, in their stored order.
    struct Band {
        TGroupBox* Group;
        int Top;
    };
    const std::vector<Band> bands = wide ? std::vector<Band>{{f->GroupBox1, 0},
                                                             {f->InGroup0, 45},
                                                             {f->InGroup1, 85},
                                                             {f->OutGroup0, 125},
                                                             {f->OutGroup1, 165}}
                                         : std::vector<Band>{{f->GroupBox1, 0}, {f->InGroup0, 45}, {f->OutGroup0, 85}};
    for (const Band& b : bands) {
        EXPECT_EQ(b.Group->Top(), b.Top) << b.Group->Name();
        EXPECT_EQ(b.Group->Height(), b.Group == f->GroupBox1 ? 45 : 40) << b.Group->Name();
    }
    EXPECT_EQ(f->Width(), width);
    EXPECT_EQ(f->Height(), height);

    for (int c = 0; c < tc.Channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        TCheckBox* in = f->InChecks[static_cast<std::size_t>(c)];
        TCheckBox* out = f->OutChecks[static_cast<std::size_t>(c)];
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(in->Parent(), c < 12 ? f->InGroup0 : f->InGroup1);
        EXPECT_EQ(out->Parent(), c < 12 ? f->OutGroup0 : f->OutGroup1);
        for (TCheckBox* box : {in, out}) {
            EXPECT_EQ(box->Owner(), f);
            EXPECT_EQ(box->Caption(), std::to_string(c));
            const TRect expected = Bounds(2 + 40 * (c % 12), 15, 40, 23);
            EXPECT_EQ(box->BoundsRect(), expected);
        }
        EXPECT_EQ(out->Tag(), c);
        EXPECT_FALSE(in->Enabled());
        EXPECT_TRUE(out->Enabled());
    }
    EXPECT_EQ(CountCheckBoxes(f), 2 * tc.Channels);
}

INSTANTIATE_TEST_SUITE_P(Channels, SwitchboxLayout,
                         ::testing::Values(LayoutCase{"twelve", carddrv::kDeviceId12, 12},
                                           LayoutCase{"twentyFour", carddrv::kDeviceId24, 24}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SwitchboxTest, goOpensTheChosenItemsCard)
{
    ASSERT_TRUE(Start("card 0x1234 \"Other\" inputs=0xFFF\n"
                      "card 0x0FD0 \"Wide\" inputs=0x1\n"
                      "card 0x0FC0 \"Narrow\" inputs=0x00A\n"));
    ASSERT_EQ(Items(), (std::vector<std::string>{"Wide[0FD0] @1", "Narrow[0FC0] @2"}));
    MainForm->CardCombo->UserSelected(1);

    ClickOn(MainForm->GoButton);

    EXPECT_EQ(MainForm->SelectedCard, 2);
    EXPECT_EQ(MainForm->ChannelCount, 12);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 12), 0x00Au); // card 2's inputs, not card 0's or 1's
    MainForm->OutChecks[0]->Toggle();
    EXPECT_EQ(Outputs(2), 0x1u);
    EXPECT_EQ(Outputs(0), 0u);
    EXPECT_EQ(Outputs(1), 0u);
}

// From Go on the switchbox marks the card open, so that krtio can say that the next click
// overwrites what it changes (KrtioTest shows what krtio says); other cards stay unmarked.
TEST_F(SwitchboxTest, goMarksTheChosenCardOpenForOtherPrograms)
{
    ASSERT_TRUE(Start("card 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n"));
    carddrv::CardLock card0(0);
    carddrv::CardLock card1(1);
    ASSERT_TRUE(card0.LockUpdates(std::chrono::milliseconds(0)));
    EXPECT_FALSE(card0.MarkedOpen());
    card0.UnlockUpdates();

    MainForm->CardCombo->UserSelected(1);
    ClickOn(MainForm->GoButton);
    ASSERT_EQ(MainForm->SelectedCard, 1);
    EXPECT_TRUE(card1.MarkedOpen());
    EXPECT_FALSE(card0.MarkedOpen());

    // A click waits for no one's lock longer than a moment, and writes.
    ASSERT_TRUE(card1.LockUpdates(std::chrono::milliseconds(0)));
    ClickOn(MainForm->OutChecks[2]);
    EXPECT_EQ(Outputs(1), 0x4u);
    card1.UnlockUpdates();
}

TEST_F(SwitchboxTest, goWorksOnce)
{
    ASSERT_TRUE(Start("card 0x0FD0 \"A\"\ncard 0x0FC0 \"B\"\n"));
    ClickOn(MainForm->GoButton);
    ASSERT_EQ(CountCheckBoxes(MainForm), 48);

    EXPECT_FALSE(MainForm->CardCombo->Enabled());
    EXPECT_FALSE(MainForm->GoButton->Enabled());
    ClickOn(MainForm->GoButton);
    EXPECT_EQ(CountCheckBoxes(MainForm), 48);
    EXPECT_EQ(MainForm->SelectedCard, 0);
    EXPECT_EQ(MainForm->ChannelCount, 24);
}

TEST_F(SwitchboxTest, goWithNothingSelectedDoesNothing)
{
    ASSERT_TRUE(Start("card 0x0FD1 \"Unsupported\"\n"));
    MainForm->GoButtonClick(MainForm->GoButton);

    EXPECT_EQ(CountCheckBoxes(MainForm), 0);
    EXPECT_TRUE(MainForm->CardCombo->Enabled());
    EXPECT_FALSE(MainForm->ReadTime->Running());
}

// ---- Inputs --------------------------------------------------------------------------

TEST_F(SwitchboxTest, inputsShowAtGoAndFollowEveryTick)
{
    ASSERT_TRUE(Start("card 0x0FD0 \"A\" inputs=0x800001\n"));
    ClickOn(MainForm->GoButton);
    // Shown at once, without waiting for the first tick.
    EXPECT_EQ(ShownBits(MainForm->InChecks, 24), 0x800001u);
    EXPECT_TRUE(MainForm->ReadTime->Running());

    SetInputs(0, 0x000102);
    Clock.Advance(14);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 24), 0x800001u);
    Clock.Advance(1);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 24), 0x000102u);

    // Bits above the channels are ignored.
    SetInputs(0, 0xFF000000u | 0x400000u);
    Clock.Advance(15);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 24), 0x400000u);

    // The poll keeps going.
    for (std::uint32_t v : {0x0u, 0xFFFFFFu, 0x5A5A5Au}) {
        SetInputs(0, v);
        Clock.Advance(15);
        EXPECT_EQ(ShownBits(MainForm->InChecks, 24), v);
    }
}

TEST_F(SwitchboxTest, twelveChannelCardIgnoresUpperInputBits)
{
    ASSERT_TRUE(Start("card 0x0FC0 \"A\" inputs=0xFFFFF801\n"));
    ClickOn(MainForm->GoButton);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 12), 0x801u);

    SetInputs(0, 0xFFFFF000u | 0x010u);
    Clock.Advance(15);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 12), 0x010u);
}

TEST_F(SwitchboxTest, inputBoxesIgnoreThePointer)
{
    ASSERT_TRUE(Start("card 0x0FD0 \"A\" inputs=0x4\n"));
    ClickOn(MainForm->GoButton);

    for (int c : {2, 3, 20}) {
        TCheckBox* box = MainForm->InChecks[static_cast<std::size_t>(c)];
        EXPECT_FALSE(box->Enabled());
        ClickOn(box);
    }
    EXPECT_EQ(ShownBits(MainForm->InChecks, 24), 0x4u);
    EXPECT_EQ(Inputs(0), 0x4u);
    EXPECT_EQ(Outputs(0), 0u);
}

// ---- Outputs -------------------------------------------------------------------------

struct OutputCase {
    const char* Name;
    std::string Config;
    int Channels;
    std::uint32_t Shown;       // output boxes checked at Go (from the read-back)
    int Box;                   // the box clicked twice
    std::uint32_t FirstWrite;  // the register after the first click
    std::uint32_t SecondWrite; // ... and after the second
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.Name; }

const OutputCase kOutputCases[] = {
    {"twentyFourChannels", "card 0x0FD0 \"A\" outputs=0x800005\n", 24, 0x800005u, 4, 0x800015u, 0x800005u},
    {"clearingAShownBit", "card 0x0FD0 \"A\" outputs=0x800005\n", 24, 0x800005u, 23, 0x000005u, 0x800005u},
    {"upperByteWrittenAsZero", "card 0x0FD0 \"A\" outputs=0xFF000003\n", 24, 0x3u, 23, 0x800003u, 0x000003u},
    // Bits 12-23 are not the card's outputs, but are kept as read and written back.
    {"twelveChannelsKeepBits12To23", "card 0x0FC0 \"A\" outputs=0xAB5A5003\n", 12, 0x003u, 2, 0x005A5007u, 0x005A5003u},
};

class SwitchboxOutputs : public SwitchboxTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(SwitchboxOutputs, readBackShowsWithoutWritingAndEachClickWritesTheWord)
{
    const OutputCase& tc = GetParam();
    // Loopback copies every output write to the inputs, which makes a stray write visible twice.
    ASSERT_TRUE(Start("loopback on\n" + tc.Config));
    const std::uint32_t initial = Outputs(0);
    ClickOn(MainForm->GoButton);

    EXPECT_EQ(ShownBits(MainForm->OutChecks, tc.Channels), tc.Shown);
    EXPECT_EQ(Outputs(0), initial) << "Go wrote the outputs";
    EXPECT_EQ(Inputs(0), 0u) << "Go wrote the outputs";
    Clock.Advance(150);
    EXPECT_EQ(Outputs(0), initial) << "polling wrote the outputs";

    TCheckBox* box = MainForm->OutChecks[static_cast<std::size_t>(tc.Box)];
    box->Toggle();
    EXPECT_EQ(Outputs(0), tc.FirstWrite);
    EXPECT_EQ(Inputs(0), tc.FirstWrite);
    box->Toggle();
    EXPECT_EQ(Outputs(0), tc.SecondWrite);
    EXPECT_EQ(MainForm->OutShadow, tc.SecondWrite);
}

INSTANTIATE_TEST_SUITE_P(Registers, SwitchboxOutputs, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SwitchboxTest, pointerClickOnAnOutputBoxSwitchesIt)
{
    ASSERT_TRUE(Start("card 0x0FD0 \"A\"\n"));
    ClickOn(MainForm->GoButton);
    TCheckBox* box = MainForm->OutChecks[13];

    ClickOn(box);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Outputs(0), 1u << 13);
    ClickOn(box);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(Outputs(0), 0u);
}

// ---- Registers that misbehave --------------------------------------------------------

class SwitchboxAllOnes : public SwitchboxTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SwitchboxAllOnes, registersOfAllOnesShowOnlyTheCardsChannels)
{
    const LayoutCase& tc = GetParam();
    char config[96];
    std::snprintf(config, sizeof config, "card 0x%04X \"A\" inputs=0xFFFFFFFF outputs=0xFFFFFFFF\n", tc.DeviceId);
    ASSERT_TRUE(Start(config));
    ClickOn(MainForm->GoButton);
    const std::uint32_t mask = (1u << tc.Channels) - 1;
    EXPECT_EQ(ShownBits(MainForm->InChecks, tc.Channels), mask);
    EXPECT_EQ(ShownBits(MainForm->OutChecks, tc.Channels), mask);
    EXPECT_EQ(MainForm->OutShadow, 0x00FFFFFFu);
    Clock.Advance(15);
    EXPECT_EQ(ShownBits(MainForm->InChecks, tc.Channels), mask);

    MainForm->OutChecks[0]->Toggle();
    EXPECT_EQ(Outputs(0), 0x00FFFFFEu) << "bits 24-31 written as 0";
}

INSTANTIATE_TEST_SUITE_P(Channels, SwitchboxAllOnes,
                         ::testing::Values(LayoutCase{"twelve", carddrv::kDeviceId12, 12},
                                           LayoutCase{"twentyFour", carddrv::kDeviceId24, 24}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SwitchboxTest, failingRegistersNeitherStopThePollNorTheClicks)
{
    Cards.LogAccesses();
    ASSERT_TRUE(Start("card 0x0FD0 \"Dead\" io-fails inputs=0x5 outputs=0x3\n"));
    ClickOn(MainForm->GoButton);
    // What a dead card reads is shown as read: nothing.
    EXPECT_EQ(ShownBits(MainForm->OutChecks, 24), 0u);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 24), 0u);

    MainForm->OutChecks[4]->Toggle();
    Clock.Advance(30);
    MainForm->OutChecks[4]->Toggle();
    EXPECT_EQ(Outputs(0), 0x3u) << "the card took no write";
    EXPECT_EQ(MainForm->OutShadow, 0u);
    EXPECT_TRUE(MainForm->ReadTime->Running());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Cards.Accesses(),
              (std::vector<std::string>{"r 0 0 4 0x00000000", "r 0 4 4 0x00000000", "x 0 0 4 0x00000010",
                                        "r 0 4 4 0x00000000", "r 0 4 4 0x00000000", "x 0 0 4 0x00000000"}));
}

// A read that takes 50 ms makes each tick 50 ms long; every tick still reads once and
// shows what it read, and a click between two ticks writes at once.
TEST_F(SwitchboxTest, slowReadsStillPollEveryTickAndClicksWriteAtOnce)
{
    Cards.LogAccesses();
    ASSERT_TRUE(Start("card 0x0FC0 \"Slow\" read-delay-ms=50 inputs=0x1\n"));
    ClickOn(MainForm->GoButton);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 12), 0x1u);

    for (std::uint32_t v : {0x2u, 0x800u}) {
        SetInputs(0, v);
        Clock.Advance(15);
        EXPECT_EQ(ShownBits(MainForm->InChecks, 12), v);
    }
    MainForm->OutChecks[11]->Toggle();
    EXPECT_EQ(Outputs(0), 0x800u);
    EXPECT_EQ(Cards.Accesses(),
              (std::vector<std::string>{"r 0 0 4 0x00000000", "r 0 4 4 0x00000001", "r 0 4 4 0x00000002",
                                        "r 0 4 4 0x00000800", "w 0 0 4 0x00000800"}));
}

TEST_F(SwitchboxTest, keyboardGoesFromTheListToGoToTheOutputsAndSpaceSwitchesOne)
{
    ASSERT_TRUE(Start("card 0x0FD0 \"A\"\n"));
    MainForm->CardCombo->SetFocus();
    Settle(1);
    ASSERT_TRUE(native::HasFocus(MainForm->CardCombo));
    PressKey(TKey::Tab);
    ASSERT_TRUE(native::HasFocus(MainForm->GoButton));
    PressKey(TKey::Space);
    Settle(1);
    ASSERT_NE(MainForm->OutChecks[23], nullptr) << "Space did not press Go";

    // Go is disabled now: focus moves on to the first output, then Tab visits them in order
    // (the inputs only show).
    for (int c = 0; c < 24; ++c) {
        EXPECT_TRUE(native::HasFocus(MainForm->OutChecks[static_cast<std::size_t>(c)])) << c;
        if (c == 5) {
            PressKey(TKey::Space);
            Settle(1);
            EXPECT_TRUE(MainForm->OutChecks[5]->Checked());
            EXPECT_EQ(Outputs(0), 1u << 5) << "Space switches the output on the card";
        }
        PressKey(TKey::Tab);
    }
}

TEST_F(SwitchboxTest, outputsLoopedBackShowOnTheInputsAtTheNextTick)
{
    ASSERT_TRUE(Start("loopback on\ncard 0x0FC0 \"A\"\n"));
    ClickOn(MainForm->GoButton);

    MainForm->OutChecks[7]->Toggle();
    EXPECT_EQ(ShownBits(MainForm->InChecks, 12), 0u);
    Clock.Advance(15);
    EXPECT_EQ(ShownBits(MainForm->InChecks, 12), 1u << 7);
}

} // namespace
