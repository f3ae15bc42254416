// The list box in the model: its items and the rows each edit touches, the selection
// as the items change under it, the user's selection, sorting, and stored layouts.
#include "framework/stdctrls/ListBox.h"
#include "framework/classes/Exception.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/forms/Form.h"
#include "framework/layout/LayoutReader.h"
#include "framework/stdctrls/TabStopFit.h"
#include "framework/testing/ManualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using TChange = TListBox::TItemsChange;

std::vector<std::string> ItemsOf(const TListBox& box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box.Items()->Count(); ++i)
        out.push_back(box.Items()->Strings(i));
    return out;
}

class ListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        App = std::make_unique<TApplication>(nullptr);
        App->SetTimerService(&Clock);
        box = new TListBox(App.get());
    }

    void Fill(std::initializer_list<const char*> lines)
    {
        box->Items()->Clear();
        for (const char* line : lines)
            box->Items()->Add(line);
    }

    TManualClock Clock;
    std::unique_ptr<TApplication> App;
    TListBox* box = nullptr;
};

TEST_F(ListBox, startsEmptyAndWhiteAtTheClassicSize)
{
    EXPECT_EQ(box->BoundsRect(), Bounds(0, 0, 121, 97));
    EXPECT_EQ(box->Color(), clWindow);
    EXPECT_TRUE(box->TabStop());
    EXPECT_EQ(box->Items()->Count(), 0);
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_FALSE(box->Sorted());
}

TEST_F(ListBox, eachEditReportsTheRowsItTouched)
{
    struct Case {
        const char* what;
        std::function<void(TStrings&)> edit;
        std::vector<std::string> items;
        TChange change;
    };
    const Case cases[] = {
        {"a line replaced", [](TStrings& s) { s.Put(2, "C"); }, {"a", "b", "C", "d", "e", "f"}, {2, 1, 1}},
        {"a line added", [](TStrings& s) { s.Add("g"); }, {"a", "b", "c", "d", "e", "f", "g"}, {6, 0, 1}},
        {"a line inserted", [](TStrings& s) { s.Insert(1, "x"); }, {"a", "x", "b", "c", "d", "e", "f"}, {1, 0, 1}},
        {"a line deleted", [](TStrings& s) { s.Delete(4); }, {"a", "b", "c", "d", "f"}, {4, 1, 0}},
        {"cleared", [](TStrings& s) { s.Clear(); }, {}, {0, 6, 0}},
        {"two lines replaced in one update: the rows from the first to the last",
         [](TStrings& s) {
             s.BeginUpdate();
             s.Put(1, "B");
             s.Put(4, "E");
             s.EndUpdate();
         },
         {"a", "B", "c", "d", "E", "f"},
         {1, 4, 4}},
        {"a delete and an insert in one update",
         [](TStrings& s) {
             s.BeginUpdate();
             s.Delete(0);
             s.Insert(2, "x");
             s.EndUpdate();
         },
         {"b", "c", "x", "d", "e", "f"},
         {0, 3, 3}},
        {"text set anew", [](TStrings& s) { s.SetText("p\r\nq"); }, {"p", "q"}, {0, 6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill({"a", "b", "c", "d", "e", "f"});
        int changes = 0;
        box->Items()->OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });
        c.edit(*box->Items());
        EXPECT_EQ(ItemsOf(*box), c.items);
        EXPECT_EQ(box->LastItemsChange(), c.change);
        EXPECT_EQ(changes, 1);
        box->Items()->OnChange = {};
    }
}

TEST_F(ListBox, outOfRangeEditsRaiseAndLeaveItemsAndSelectionAlone)
{
    Fill({"Channel 0", "Channel 1"});
    box->SetItemIndex(1);
    box->Items()->Put(0, "first");
    EXPECT_THROW(box->Items()->Put(2, "Channel 2"), EStringListError);
    EXPECT_THROW(box->Items()->Delete(-1), EStringListError);
    EXPECT_THROW(box->Items()->Insert(3, "x"), EStringListError);
    EXPECT_THROW(box->Items()->Strings(2), EStringListError);
    EXPECT_EQ(ItemsOf(*box), (std::vector<std::string>{"first", "Channel 1"}));
    EXPECT_EQ(box->ItemIndex(), 1);
    // A failed edit leaves nothing behind that a later one would carry along.
    box->Items()->Put(1, "second");
    EXPECT_EQ(box->LastItemsChange(), (TChange{1, 1, 1}));
}

TEST_F(ListBox, selectionFollowsItsItem)
{
    struct Case {
        const char* what;
        std::function<void(TStrings&)> edit;
        int itemIndex; // of "c", selected before
    };
    const Case cases[] = {
        {"a line before it deleted", [](TStrings& s) { s.Delete(0); }, 1},
        {"a line after it deleted", [](TStrings& s) { s.Delete(3); }, 2},
        {"the item itself deleted", [](TStrings& s) { s.Delete(2); }, -1},
        {"a line inserted before it", [](TStrings& s) { s.Insert(1, "x"); }, 3},
        {"a line inserted at its place", [](TStrings& s) { s.Insert(2, "x"); }, 3},
        {"a line added", [](TStrings& s) { s.Add("x"); }, 2},
        {"the item itself replaced", [](TStrings& s) { s.Put(2, "C"); }, 2},
        {"the items cleared", [](TStrings& s) { s.Clear(); }, -1},
        {"a delete and an insert before it in one update",
         [](TStrings& s) {
             s.BeginUpdate();
             s.Delete(0);
             s.Delete(0);
             s.Insert(0, "x");
             s.EndUpdate();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill({"a", "b", "c", "d"});
        box->SetItemIndex(2);
        c.edit(*box->Items());
        EXPECT_EQ(box->ItemIndex(), c.itemIndex);
    }
}

TEST_F(ListBox, itemIndexOutsideTheItemsSelectsNone)
{
    Fill({"a", "b", "c"});
    const std::pair<int, int> cases[] = {{2, 2}, {3, -1}, {0, 0}, {-2, -1}, {1, 1}, {-1, -1}};
    for (auto [value, expected] : cases) {
        box->SetItemIndex(value);
        EXPECT_EQ(box->ItemIndex(), expected) << value;
    }
}

TEST_F(ListBox, userSelectionRaisesOnClickWhenItChanges)
{
    Fill({"a", "b", "c"});
    std::vector<int> clicks; // ItemIndex as each OnClick saw it
    box->OnClick = TNotifyEvent::FromFunction([&](TObject* sender) {
        EXPECT_EQ(sender, box);
        clicks.push_back(box->ItemIndex());
    });
    box->UserSelected(1);
    box->UserSelected(1);
    box->UserSelected(3);
    box->SetItemIndex(2); // the program's own choice is not a click
    box->UserSelected(0);
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
    EXPECT_EQ(box->ItemIndex(), 0);
}

TEST_F(ListBox, sortedBoxAddsInOrderAndSortingKeepsTheSelection)
{
    Fill({"beta", "Gamma", "alpha", "Beta"});
    box->SetItemIndex(1);
    box->SetSorted(true);
    EXPECT_EQ(ItemsOf(*box), (std::vector<std::string>{"alpha", "beta", "Beta", "Gamma"}));
    EXPECT_EQ(box->ItemIndex(), 3);
    EXPECT_EQ(box->LastItemsChange(), (TChange{0, 4, 4}));

    EXPECT_EQ(box->Items()->Add("BETA"), 3) << "after the equal ones";
    EXPECT_EQ(box->Items()->Add("\xC9lan"), 5) << "Windows-1252 letters fold too";
    EXPECT_EQ(box->Items()->Add("\xE9"
                                "cole"),
              5);
    EXPECT_EQ(box->ItemIndex(), 4);
    // Replacing and inserting keep the place they are given.
    box->Items()->Put(0, "zulu");
    box->Items()->Insert(1, "omega");
    EXPECT_EQ(ItemsOf(*box), (std::vector<std::string>{"zulu", "omega", "beta", "Beta", "BETA", "Gamma",
                                                       "\xE9"
                                                       "cole",
                                                       "\xC9lan"}));

    // Already in order: sorting changes nothing.
    box->SetSorted(false);
    box->Items()->SetText("a\r\nb");
    box->Items()->Put(0, "a");
    box->SetSorted(true);
    EXPECT_EQ(box->LastItemsChange(), (TChange{0, 1, 1}));
}

class TListForm : public TForm {
public:
    T_CLASS_NAME(TListForm)
    using TForm::TForm;
    TListBox* Readings = nullptr;
    TListBox* Other = nullptr;
    int Clicks = 0;
    void ReadingsClick(TObject*) { ++Clicks; }
};

TEST_F(ListBox, storedLayoutSetsItemsSelectionSortingAndOnClick)
{
    static const bool registered = [] {
        RegisterRootClass<TListForm>("TListForm", "TForm")
            .Method("ReadingsClick", &TListForm::ReadingsClick)
            .Field("Readings", &TListForm::Readings)
            .Field("Other", &TListForm::Other);
        return true;
    }();
    (void)registered;
    auto* form = new TListForm(App.get());
    ReadLayout(form,
               "object ListForm: TListForm\n"
               "  object Readings: TListBox\n"
               "    Left = 8\n"
               "    Top = 16\n"
               "    Width = 200\n"
               "    Height = 120\n"
               "    ItemIndex = 1\n"
               "    Items.Strings = (\n"
               "      'Channel 0'#9'0.5 '#181'V'\n"
               "      'Channel 1'#9'-'\n"
               "      'Channel 2'#9'-')\n"
               "    TabOrder = 0\n"
               "    OnClick = ReadingsClick\n"
               "  end\n"
               "  object Other: TListBox\n"
               "    ItemIndex = 5\n"
               "    Items.Strings = (\n"
               "      'b'\n"
               "      'a')\n"
               "    Sorted = True\n"
               "  end\n"
               "end\n",
               "list.lyt");
    ASSERT_NE(form->Readings, nullptr);
    EXPECT_EQ(form->Readings->BoundsRect(), Bounds(8, 16, 200, 120));
    EXPECT_EQ(ItemsOf(*form->Readings),
              (std::vector<std::string>{"Channel 0\t0.5 \xB5V", "Channel 1\t-", "Channel 2\t-"}));
    EXPECT_EQ(form->Readings->ItemIndex(), 1) << "stored before the items, applied once they are read";
    form->Readings->UserSelected(2);
    EXPECT_EQ(form->Clicks, 1);

    ASSERT_NE(form->Other, nullptr);
    EXPECT_TRUE(form->Other->Sorted());
    EXPECT_EQ(ItemsOf(*form->Other), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(form->Other->ItemIndex(), -1) << "out of range";
}

} // namespace

// Both backends measure the text before a first tab in their fonts and place the first
// stop from it here: whole classic stops (eight average characters), the widest lead and
// one average character clear of it.
TEST(TabStopFit, firstStopClearsTheWidestLeadByWholeClassicStops)
{
    struct Case {
        std::vector<int> leads;
        int average;
        int stops;
    };
    const Case cases[] = {
        {{}, 6, 1},            // no tab anywhere: the classic stop
        {{42}, 6, 1},          // lead and one character fill the first stop exactly
        {{43}, 6, 2},          // one pixel more moves it out a whole stop
        {{10, 100, 43}, 6, 3}, // the widest lead counts, in whatever order
        {{9}, 0, 2},           // no average width measured: stops of 8 pixels
    };
    for (const Case& c : cases) {
        TTabStopFit fit;
        for (int lead : c.leads)
            fit.Lead(lead);
        EXPECT_EQ(fit.Stops(c.average), c.stops) << "widest " << fit.WidestLead() << ", average " << c.average;
    }
}

TEST(TabStopFit, restartForgetsTheLeadsOfReplacedItems)
{
    TTabStopFit fit;
    fit.Lead(200);
    ASSERT_EQ(fit.Stops(6), 5);
    fit.Restart();
    fit.Lead(20);
    EXPECT_EQ(fit.Stops(6), 1);
}
