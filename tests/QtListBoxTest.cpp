// The list box on the Qt backend (offscreen): the rows the widget shows, edits that
// touch only their rows, and tabs drawn as columns (the user's selection coming back:
// ListBoxWindowTest.cpp, on both backends).
#include "tests/support/WindowFixtures.h"

#include "framework/classes/Exception.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Form.h"
#include "framework/qt/QtHandle.h"
#include "framework/stdctrls/ListBox.h"

#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QtListBox : public ListBoxOnAForm {
protected:
    QListWidget* Widget() const { return static_cast<QListWidget*>(static_cast<QtHandle*>(box->Handle())->Widget()); }

    std::vector<QListWidgetItem*> Rows() const
    {
        std::vector<QListWidgetItem*> rows;
        for (int i = 0; i < Widget()->count(); ++i)
            rows.push_back(Widget()->item(i));
        return rows;
    }

    // The rightmost column of the row that holds ink (dark text on the light ground).
    static int RightmostInk(const QImage& image, const QRect& row)
    {
        for (int x = row.right(); x >= row.left(); --x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return x;
        return -1;
    }
};

TEST_F(QtListBox, widgetShowsTheItemsInTheCodePageAndTheSelection)
{
    // Filled and selected before the box has a window.
    box->Items()->Add("Channel 0\t0.5 \xB5V");
    box->Items()->Add("caf\xE9");
    box->Items()->Add("\x80 5");
    box->SetItemIndex(1);
    Show();
    QListWidget* w = Widget();

    ASSERT_EQ(w->count(), 3);
    EXPECT_EQ(w->item(0)->text(), QStringLiteral(u"Channel 0\t0.5 µV"));
    EXPECT_EQ(w->item(1)->text(), QStringLiteral(u"café"));
    EXPECT_EQ(w->item(2)->text(), QStringLiteral(u"€ 5"));
    EXPECT_EQ(w->currentRow(), 1);
    ASSERT_EQ(w->selectedItems().size(), 1);
    EXPECT_EQ(w->selectedItems().front(), w->item(1));

    EXPECT_EQ(w->geometry(), QRect(8, 8, 200, 120));
    EXPECT_EQ(w->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(w->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(w->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w->palette().color(QPalette::Base), QColor(255, 255, 255));

    box->SetItemIndex(-1);
    EXPECT_EQ(w->currentRow(), -1);
    EXPECT_TRUE(w->selectedItems().isEmpty());
    box->Items()->Clear();
    EXPECT_EQ(w->count(), 0);
}

TEST_F(QtListBox, replacedLinesChangeOnlyTheirRowsAndKeepSelectionAndScrollPosition)
{
    for (int i = 0; i < 100; ++i)
        box->Items()->Add("Channel " + std::to_string(i) + "\t-");
    Show();
    int clicks = 0;
    box->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
    QListWidget* w = Widget();
    box->SetItemIndex(50);
    w->verticalScrollBar()->setValue(40);
    Settle();
    const std::vector<QListWidgetItem*> before = Rows();

    // A calibration cycle: eight lines, the selected one among them, ten times over.
    for (int reading = 0; reading < 10; ++reading)
        for (int channel = 45; channel < 53; ++channel)
            box->Items()->Put(channel, "Channel " + std::to_string(channel) + "\t" + std::to_string(reading) + " V");
    Settle();

    EXPECT_EQ(Rows(), before) << "no row was made anew";
    for (int i = 0; i < 100; ++i) {
        const QString expected = QString("Channel %1\t%2").arg(i).arg(i >= 45 && i < 53 ? "9 V" : "-");
        EXPECT_EQ(w->item(i)->text(), expected) << i;
    }
    EXPECT_EQ(w->currentRow(), 50);
    EXPECT_EQ(w->selectedItems(), QList<QListWidgetItem*>{w->item(50)});
    EXPECT_EQ(w->verticalScrollBar()->value(), 40);
    EXPECT_EQ(box->ItemIndex(), 50);
    EXPECT_EQ(clicks, 0) << "the program's edits are no clicks";

    // Inserted and deleted lines move the rows after them; the selection follows its item.
    box->Items()->Insert(0, "top");
    ASSERT_EQ(w->count(), 101);
    EXPECT_EQ(w->item(1), before[0]);
    EXPECT_EQ(w->item(100), before[99]);
    EXPECT_EQ(w->currentRow(), 51);
    EXPECT_EQ(w->selectedItems(), QList<QListWidgetItem*>{w->item(51)});
    box->Items()->Delete(51);
    EXPECT_EQ(w->item(51), before[51]);
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_TRUE(w->selectedItems().isEmpty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(QtListBox, tabsShowAsAGapUpToOneColumn)
{
    for (const char* line : {"Channel 3\tW", "Channel 10\tW", "Channel 255\tW"})
        box->Items()->Add(line);
    box->SetWidth(360);
    Show();
    QListWidget* w = Widget();
    const QFontMetrics metrics(w->font());
    auto inkOf = [&](int row) {
        const QImage image = w->viewport()->grab().toImage();
        return RightmostInk(image, w->visualItemRect(w->item(row)));
    };

    const int column = inkOf(0);
    EXPECT_EQ(inkOf(1), column);
    EXPECT_EQ(inkOf(2), column);
    EXPECT_GT(column, metrics.horizontalAdvance("Channel 255 W")) << "the tab is a gap, not dropped";

    // A longer text before the tab moves the column out for every row.
    const QString lead = QStringLiteral("Channel 3 of card 2");
    box->Items()->Put(0, lead.toStdString() + "\tW");
    const int wider = inkOf(0);
    EXPECT_GT(wider, metrics.horizontalAdvance(lead + " W"));
    EXPECT_EQ(inkOf(1), wider);
    EXPECT_EQ(inkOf(2), wider);
}

} // namespace
