// A list box's window on the screen backend: the user's selection comes back as ItemIndex
// and OnClick, and what a handler selects is shown.
#include "tests/support/NativeWindow.h"
#include "tests/support/WindowFixtures.h"

#include "framework/classes/Exception.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Form.h"
#include "framework/stdctrls/ListBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ListBoxWindow : public ListBoxOnAForm {};

TEST_F(ListBoxWindow, userSelectionComesBackAsItemIndexAndOnClick)
{
    for (const char* line : {"a", "b", "c", "d", "e"})
        box->Items()->Add(line);
    Show();
    std::vector<int> clicks; // ItemIndex as each OnClick saw it
    bool fail = false;
    box->OnClick = TNotifyEvent::FromFunction([&](TObject* sender) {
        EXPECT_EQ(sender, box);
        clicks.push_back(box->ItemIndex());
        if (fail)
            throw Exception("Reading failed");
    });

    native::ClickRow(box, 3);
    EXPECT_EQ(box->ItemIndex(), 3);
    native::ClickRow(box, 3);
    native::PressKeyOn(box, TKey::Down);
    EXPECT_EQ(box->ItemIndex(), 4);
    EXPECT_EQ(clicks, (std::vector<int>{3, 4}));

    // Below the last row: a classic list box keeps its selection.
    const TRect rows = native::RowArea(box);
    ASSERT_LT(native::RowRect(box, 4).Bottom, rows.Bottom - 4);
    native::ClickInRows(box, {20, rows.Bottom - 3});
    EXPECT_EQ(box->ItemIndex(), 4);
    EXPECT_EQ(native::SelectedRow(box), 4);
    EXPECT_EQ(clicks.size(), 2u);

    // A failing handler is reported; the selection it was told about stands.
    fail = true;
    native::ClickRow(box, 1);
    EXPECT_EQ(box->ItemIndex(), 1);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Reading failed.");
    EXPECT_EQ(native::SelectedRow(box), 1);
}

TEST_F(ListBoxWindow, handlerThatSelectsAnotherItemIsShown)
{
    for (const char* line : {"a", "b", "c"})
        box->Items()->Add(line);
    Show();
    box->OnClick = TNotifyEvent::FromFunction([&](TObject*) { box->SetItemIndex(0); });
    native::ClickRow(box, 2);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(native::SelectedRow(box), 0);
}

} // namespace
