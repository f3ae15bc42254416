#include "framework/qt/QtRichEditHandle.h"

#include "framework/qt/QtText.h"

#include "framework/forms/Application.h"
#include "framework/graphics/Font.h"
#include "framework/stdctrls/RichEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace {

QColor ToQColor(TColor color)
{
    const std::uint32_t rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A run without a font or colour of its own takes the control's.
QTextCharFormat CharFormat(const TRichRun& run, const TFont& font)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{ToQString(run.FontName.empty() ? font.Name() : run.FontName)});
    format.setFontPointSize(run.Size / 2.0);
    format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.Italic);
    format.setFontUnderline(run.Underline);
    format.setVerticalAlignment(run.Position == TRichPosition::Subscript     ? QTextCharFormat::AlignSubScript
                                : run.Position == TRichPosition::Superscript ? QTextCharFormat::AlignSuperScript
                                                                             : QTextCharFormat::AlignNormal);
    format.setForeground(ToQColor(run.Color == clDefault ? font.Color() : run.Color));
    return format;
}

TRichRun RunOf(const QTextCharFormat& format, const TFont& font)
{
    TRichRun run;
    const QStringList families = format.fontFamilies().toStringList();
    run.FontName = families.isEmpty() ? font.Name() : FromQString(families.front());
    run.Size = format.fontPointSize() > 0 ? static_cast<int>(std::lround(format.fontPointSize() * 2)) : font.Size() * 2;
    run.Bold = format.fontWeight() >= QFont::Bold;
    run.Italic = format.fontItalic();
    run.Underline = format.fontUnderline();
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        run.Position = TRichPosition::Subscript;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        run.Position = TRichPosition::Superscript;
    if (format.foreground().style() != Qt::NoBrush) {
        const QColor c = format.foreground().color();
        run.Color = RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                        static_cast<std::uint8_t>(c.blue()));
    }
    return run;
}

TRichDocument ReadBack(const QTextDocument& doc, const TFont& font)
{
    TRichDocument out;
    if (doc.isEmpty())
        return out;
    for (QTextBlock block = doc.begin(); block != doc.end(); block = block.next()) {
        TRichParagraph paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            TRichRun run = RunOf(fragment.charFormat(), font);
            run.Text = FromQString(fragment.text());
            paragraph.Runs.push_back(std::move(run));
        }
        if (paragraph.Runs.empty())
            paragraph.Runs.push_back(RunOf(block.charFormat(), font));
        out.Paragraphs.push_back(std::move(paragraph));
    }
    return out;
}

} // namespace

QtRichEditHandle::QtRichEditHandle(TRichEdit* edit) : QtHandle(edit, new QTextEdit(ParentContainer(edit)))
{
    auto* w = static_cast<QTextEdit*>(widget_.data());
    QObject::connect(w, &QTextEdit::textChanged, w, [this, edit, w] {
        if (syncing_)
            return;
        TRichDocument document = ReadBack(*w->document(), *edit->Font());
        Guarded(edit, [edit, &document] { edit->UserEdited(std::move(document)); });
    });
    Sync({syBounds, syEnabled, syFont, syColor, syItems, syStyle, syVisible});
}

void QtRichEditHandle::SyncKind(TSyncItems what)
{
    auto* w = static_cast<QTextEdit*>(widget_.data());
    auto* edit = static_cast<TRichEdit*>(control_);
    if (what.Contains(syStyle)) {
        w->setReadOnly(edit->ReadOnly());
        const TScrollStyle s = edit->ScrollBars();
        w->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        w->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
        w->setLineWrapMode(edit->WordWrap() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    }
    if (what.Contains(syColor)) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, ToQColor(edit->Color()));
        w->setPalette(palette);
    }
    // Runs without a font of their own follow the control's.
    if (what.Contains(syItems) || what.Contains(syFont))
        ShowDocument();
}

void QtRichEditHandle::ShowDocument()
{
    auto* w = static_cast<QTextEdit*>(widget_.data());
    auto* edit = static_cast<TRichEdit*>(control_);
    const TFont& font = *edit->Font();
    QTextDocument* doc = w->document();
    doc->clear();
    QTextCursor cursor(doc);
    bool first = true;
    for (const TRichParagraph& paragraph : edit->Document().Paragraphs) {
        // The paragraph mark's format sizes an empty line.
        const QTextCharFormat mark =
            paragraph.Runs.empty() ? QTextCharFormat() : CharFormat(paragraph.Runs.front(), font);
        if (first)
            cursor.setBlockCharFormat(mark);
        else
            cursor.insertBlock(QTextBlockFormat(), mark);
        first = false;
        for (const TRichRun& run : paragraph.Runs)
            if (!run.Text.empty())
                cursor.insertText(ToQString(run.Text), CharFormat(run, font));
    }
    // The box's own cursor moved along with the insertions: a loaded text shows from its
    // beginning.
    w->moveCursor(QTextCursor::Start);
}
