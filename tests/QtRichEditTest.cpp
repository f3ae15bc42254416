// The rich-text box on the Qt backend (offscreen): the help document's text and formats
// as the widget shows them, and edits coming back as runs.
#include "tests/support/AppFixture.h"
#include "tests/support/HelpDocumentRtf.h"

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

class QtRichEdit : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form = new TForm(App);
        form->SetBounds(40, 40, 400, 300);
        edit = new TRichEdit(form);
        edit->SetBounds(0, 24, 305, 73);
        edit->SetReadOnly(true);
        edit->SetScrollBars(ssVertical);
        edit->SetColor(static_cast<TColor>(0xDDDDDD));
        edit->SetParent(form);
        form->Show();
        Settle();
    }

    void Load(const std::string& rtf)
    {
        TStringStream stream(rtf);
        edit->Lines()->LoadFromStream(&stream);
    }

    QTextEdit* Widget() const { return static_cast<QTextEdit*>(static_cast<QtHandle*>(edit->Handle())->Widget()); }

    // The format of the last character of the first match of text.
    QTextCharFormat FormatOf(const QString& text) const
    {
        QTextCursor found = Widget()->document()->find(text);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        return found.charFormat();
    }

    TForm* form = nullptr;
    TRichEdit* edit = nullptr;
};

TEST_F(QtRichEdit, helpDocumentShowsItsTextAndFormats)
{
    Load(HelpDocumentRtf({.CompanyName = "Soci\xE9t\xE9 Talvo \xA9", .MultiPort = true}));
    QTextEdit* w = Widget();

    const QString text = w->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral(u"Société Talvo © PCIe-KRT-24 Settings Program\n\nThis program")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(u"each option group — the configuration options")));
    EXPECT_EQ(w->document()->blockCount(), edit->Lines()->Count());

    struct Expected {
        QString text;
        bool bold;
        double points;
        QColor color;
    };
    const Expected formats[] = {
        {QStringLiteral(u"Société Talvo ©"), true, 16, QColor(64, 64, 64)},
        {QStringLiteral("Yellow circles"), true, 12, QColor(255, 255, 64)},
        {QStringLiteral(" provide information"), false, 12, QColor(64, 64, 64)},
        {QStringLiteral("calibration circles"), false, 12, QColor(255, 64, 64)},
        {QStringLiteral("Note:"), true, 16, QColor(64, 64, 64)},
    };
    for (const Expected& e : formats) {
        SCOPED_TRACE(e.text.toStdString());
        const QTextCharFormat f = FormatOf(e.text);
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, e.bold);
        EXPECT_DOUBLE_EQ(f.fontPointSize(), e.points);
        EXPECT_EQ(f.foreground().color(), e.color);
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
    }
    // The empty line after the title is as tall as the title's.
    EXPECT_DOUBLE_EQ(w->document()->findBlockByNumber(1).charFormat().fontPointSize(), 16);
    // Longer than the box: it shows from the beginning.
    Settle();
    ASSERT_GT(w->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(w->verticalScrollBar()->value(), 0);
    EXPECT_EQ(w->textCursor().position(), 0);
}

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
    Load(R"({\rtf1{\fonttbl{\f0 Verdana;}}{\colortbl\red64\green64\blue64;}\f0\cf0{\b Title}\par body\par})");
    QTextCursor cursor(Widget()->document());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(u" — é"));

    ASSERT_EQ(edit->Lines()->Count(), 2);
    EXPECT_EQ(edit->Lines()->Strings(0), "Title \x97 \xE9");
    EXPECT_EQ(edit->Lines()->Strings(1), "body");
    const TRichRun& title = edit->Document().Paragraphs[0].Runs.at(0);
    EXPECT_EQ(title, (TRichRun{"Title \x97 \xE9", "Verdana", 24, true, RGB(64, 64, 64)}));
}

} // namespace
