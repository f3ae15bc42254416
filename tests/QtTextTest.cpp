// Model text is Windows-1252: it reaches Qt, and comes back from it, through one conversion.
#include "tests/support/AppFixture.h"

#include "framework/classes/Strings.h"
#include "framework/extctrls/StatusBar.h"
#include "framework/forms/Form.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/qt/QtHandle.h"
#include "framework/qt/QtText.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/ComboBox.h"
#include "framework/stdctrls/Memo.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Sample {
    std::string model;
    QString shown;
};
// Split literals where a hex escape would swallow the next letter.
const Sample kSamples[] = {
    {"Caf\xE9", QStringLiteral(u"Café")},
    {"\xA9 2024 Talvo", QStringLiteral(u"© 2024 Talvo")},
    {"jumpers \x97 switches", QStringLiteral(u"jumpers — switches")},
    {"\x80"
     "5 \x93quoted\x94",
     QStringLiteral(u"€5 “quoted”")},
};

QWidget* WidgetOf(TWinControl* c) { return static_cast<QtHandle*>(c->Handle())->Widget(); }

TEST(QtText, everyByteSurvivesTheRoundTripAndTheSamplesShowAsSuch)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    QString shown = ToQString(all);
    ASSERT_EQ(shown.size(), 256);
    EXPECT_EQ(shown[0x97], QChar(0x2014));
    EXPECT_EQ(FromQString(shown), all);
    for (const Sample& s : kSamples) {
        EXPECT_EQ(ToQString(s.model), s.shown);
        EXPECT_EQ(FromQString(s.shown), s.model);
    }
}

TEST(QtText, charactersOutsideTheCodePageComeBackAsOneQuestionMarkEach)
{
    EXPECT_EQ(FromQString(QStringLiteral(u"日本 😀 é Ω")), "?? ? \xE9 ?");
    // Latin-1 would read U+0080 as byte 0x80, which is the euro sign here.
    EXPECT_EQ(FromQString(QString(QChar(0x0080))), "?");
}

class QtTextWidgets : public AppFixture {};

TEST_F(QtTextWidgets, captionsItemsLinesAndMenusShowTheCodePagesCharacters)
{
    auto* form = new TForm(App);
    form->SetBounds(20, 20, 400, 300);
    auto* button = new TButton(form);
    button->SetParent(form);
    auto* combo = new TComboBox(form);
    combo->SetStyle(csDropDownList);
    combo->SetTop(40);
    combo->SetParent(form);
    auto* memo = new TMemo(form);
    memo->SetTop(80);
    memo->SetParent(form);
    auto* bar = new TStatusBar(form);
    bar->SetSimplePanel(true);
    bar->SetParent(form);
    auto* menu = new TMainMenu(form);
    auto* entry = new TMenuItem(form);
    entry->SetCaption(kSamples[0].model);
    menu->Items()->Add(entry);
    form->SetMenu(menu);
    form->Show();
    Settle();

    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.shown.toStdString());
        form->SetCaption(s.model);
        button->SetCaption(s.model);
        combo->Items()->Add(s.model);
        memo->Lines()->Add(s.model);
        bar->SetSimpleText(s.model);
        entry->SetCaption(s.model);
        Settle();

        EXPECT_EQ(WidgetOf(form)->windowTitle(), s.shown);
        EXPECT_EQ(static_cast<QPushButton*>(WidgetOf(button))->text(), s.shown);
        auto* box = static_cast<QComboBox*>(WidgetOf(combo));
        EXPECT_EQ(box->itemText(box->count() - 1), s.shown);
        EXPECT_TRUE(static_cast<QPlainTextEdit*>(WidgetOf(memo))->toPlainText().endsWith(s.shown));
        QLabel* label = WidgetOf(bar)->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), s.shown);
        QMenuBar* menuBar = nullptr; // a replaced bar lingers, hidden, until the loop deletes it
        for (QMenuBar* candidate : WidgetOf(form)->findChildren<QMenuBar*>())
            if (!candidate->isHidden())
                menuBar = candidate;
        ASSERT_NE(menuBar, nullptr);
        ASSERT_EQ(menuBar->actions().size(), 1);
        EXPECT_EQ(menuBar->actions()[0]->text(), s.shown);

        // The user's pick comes back as the model's own bytes.
        emit box->activated(box->count() - 1);
        EXPECT_EQ(combo->Text(), s.model);
    }
}

TEST_F(QtTextWidgets, textTheUserTypesComesBackInTheCodePage)
{
    auto* form = new TForm(App);
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    form->Show();
    Settle();

    static_cast<QPlainTextEdit*>(WidgetOf(memo))->setPlainText(QStringLiteral(u"Café — €5 ©\n日本"));
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(0), "Caf\xE9 \x97 \x80"
                                         "5 \xA9");
    EXPECT_EQ(memo->Lines()->Strings(1), "??");
}

} // namespace
