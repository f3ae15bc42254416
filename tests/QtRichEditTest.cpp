// The rich-text box on the Qt backend (offscreen): the widget follows the control's
// settings, and edits come back as runs (the help document as the box shows it:
// RichEditWindowTest.cpp, on both backends).
#include "tests/support/WindowFixtures.h"

#include "framework/classes/StringStream.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Form.h"
#include "framework/qt/QtHandle.h"
#include "framework/stdctrls/RichEdit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class QtRichEdit : public RichEditOnAForm {
protected:
    QTextEdit* Widget() const { return static_cast<QTextEdit*>(static_cast<QtHandle*>(edit->Handle())->Widget()); }
};

TEST_F(QtRichEdit, widgetFollowsTheControlsSettings)
{
    QTextEdit* w = Widget();
    EXPECT_TRUE(w->isReadOnly());
    EXPECT_EQ(w->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(w->palette().color(QPalette::Base), QColor(221, 221, 221));
    EXPECT_EQ(w->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(w->geometry(), QRect(0, 24, 305, 73));

    edit->SetReadOnly(false);
    edit->SetScrollBars(ssBoth);
    edit->SetWordWrap(false);
    edit->SetColor(clWhite);
    EXPECT_FALSE(w->isReadOnly());
    EXPECT_EQ(w->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(w->palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST_F(QtRichEdit, userEditsComeBackAsRunsInTheCodePage)
{
    edit->SetReadOnly(false);
    Load(
        R"({\rtf1{\fonttbl{\f0 Verdana;}}{\colortbl\red64\green64\blue64;}\f0\cf0{\b Title}\par body{\i\ul\super 1}\par})");
    QTextCursor cursor(Widget()->document());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(u" — é"));

    ASSERT_EQ(edit->Lines()->Count(), 2);
    EXPECT_EQ(edit->Lines()->Strings(0), "Title \x97 \xE9");
    EXPECT_EQ(edit->Lines()->Strings(1), "body1");
    const TRichRun& title = edit->Document().Paragraphs[0].Runs.at(0);
    EXPECT_EQ(title, (TRichRun{"Title \x97 \xE9", "Verdana", 24, true, RGB(64, 64, 64)}));
    EXPECT_EQ(edit->Document().Paragraphs[1].Runs.at(1),
              (TRichRun{"1", "Verdana", 24, false, RGB(64, 64, 64), true, true, TRichPosition::Superscript}));
}

} // namespace
