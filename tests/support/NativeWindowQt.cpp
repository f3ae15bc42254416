// The test's view of windows on the Qt backend.
#include "tests/support/NativeWindow.h"

#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Color.h"
#include "framework/qt/QtHandle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace {

QtHandle* HandleOf(TWinControl* control) { return static_cast<QtHandle*>(control->Handle()); }
QWidget* WidgetOf(TWinControl* control) { return HandleOf(control)->Widget(); }

struct QtKey {
    int Code;
    QString Text;
};

QtKey ToQt(TKey key, bool shift)
{
    switch (key) {
    case TKey::Tab: return {shift ? Qt::Key_Backtab : Qt::Key_Tab, {}};
    case TKey::Return: return {Qt::Key_Return, {}};
    case TKey::Enter: return {Qt::Key_Enter, {}};
    case TKey::Space: return {Qt::Key_Space, QStringLiteral(" ")};
    case TKey::Escape: return {Qt::Key_Escape, {}};
    case TKey::Down: return {Qt::Key_Down, {}};
    }
    return {0, {}};
}

} // namespace

namespace native {

TShot Grab(TWinControl* control)
{
    const QImage image = WidgetOf(control)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TShot shot;
    shot.Width = image.width();
    shot.Height = image.height();
    shot.Pixels.reserve(static_cast<std::size_t>(shot.Width) * static_cast<std::size_t>(shot.Height));
    for (int y = 0; y < shot.Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < shot.Width; ++x)
            shot.Pixels.push_back(row[x] & 0xFFFFFFu);
    }
    return shot;
}

bool Shown(TWinControl* control) { return WidgetOf(control)->isVisible(); }

TRect ClientOnScreen(TWinControl* control)
{
    QWidget* client = HandleOf(control)->Container();
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    return ::Bounds(origin.x(), origin.y(), client->width(), client->height());
}

TRect Placement(TWinControl* control)
{
    const QRect r = WidgetOf(control)->geometry();
    return ::Bounds(r.x(), r.y(), r.width(), r.height());
}

int MenuBarEntries(TCustomForm* form)
{
    // A replaced bar lingers, hidden, until the loop deletes it.
    for (QMenuBar* bar : WidgetOf(form)->findChildren<QMenuBar*>())
        if (!bar->isHidden())
            return static_cast<int>(bar->actions().size());
    return 0;
}

std::string ShownText(TWinControl* control)
{
    QWidget* w = WidgetOf(control);
    if (dynamic_cast<TCustomForm*>(control))
        return w->windowTitle().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().toStdString();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        return edit->toPlainText().toStdString();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText().toStdString();
    if (auto* label = w->findChild<QLabel*>())
        return label->text().toStdString();
    return {};
}

std::vector<std::string> ShownItems(TWinControl* combo)
{
    std::vector<std::string> items;
    if (auto* box = qobject_cast<QComboBox*>(WidgetOf(combo)))
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
    return items;
}

std::vector<std::string> MenuBarCaptions(TCustomForm* form)
{
    std::vector<std::string> captions;
    for (QMenuBar* bar : WidgetOf(form)->findChildren<QMenuBar*>())
        if (!bar->isHidden())
            for (QAction* action : bar->actions())
                captions.push_back(action->text().toStdString());
    return captions;
}

void PickItem(TWinControl* combo, int index)
{
    if (auto* box = qobject_cast<QComboBox*>(WidgetOf(combo))) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
}

void TypeText(TWinControl* memo, const std::string& utf8)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(WidgetOf(memo)))
        edit->setPlainText(QString::fromStdString(utf8));
}

namespace {
QListWidget* ListOf(TWinControl* list) { return qobject_cast<QListWidget*>(WidgetOf(list)); }
TRect FromQRect(const QRect& r) { return ::Bounds(r.x(), r.y(), r.width(), r.height()); }
} // namespace

TRect RowArea(TWinControl* list) { return FromQRect(ListOf(list)->viewport()->rect()); }

TRect RowRect(TWinControl* list, int row)
{
    QListWidget* w = ListOf(list);
    return FromQRect(w->visualItemRect(w->item(row)));
}

int SelectedRow(TWinControl* list)
{
    // One selected row that is also the current one; -2 for any other state.
    QListWidget* w = ListOf(list);
    const QList<QListWidgetItem*> selected = w->selectedItems();
    if (selected.isEmpty())
        return w->currentRow() == -1 ? -1 : -2;
    return selected.size() == 1 && w->row(selected.front()) == w->currentRow() ? w->currentRow() : -2;
}

void ClickInRows(TWinControl* list, TPoint at)
{
    QWidget* viewport = ListOf(list)->viewport();
    const QPointF p(at.X, at.Y);
    const QPointF global = viewport->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

void ClickRow(TWinControl* list, int row)
{
    const TRect r = RowRect(list, row);
    ClickInRows(list, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

namespace {
TShownFormat ShownFormat(const QTextCharFormat& f)
{
    TShownFormat shown;
    shown.Found = true;
    shown.Bold = f.fontWeight() >= QFont::Bold;
    shown.Points = f.fontPointSize();
    const QColor c = f.foreground().color();
    shown.Color = RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                      static_cast<std::uint8_t>(c.blue()));
    const QStringList families = f.fontFamilies().toStringList();
    shown.Family = families.size() == 1 ? families.front().toStdString() : families.join(",").toStdString();
    shown.Italic = f.fontItalic();
    shown.Underline = f.fontUnderline();
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        shown.Position = TRichPosition::Subscript;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        shown.Position = TRichPosition::Superscript;
    return shown;
}
QTextEdit* RichOf(TWinControl* edit) { return qobject_cast<QTextEdit*>(WidgetOf(edit)); }
} // namespace

TShownFormat FormatOfText(TWinControl* edit, const std::string& utf8)
{
    const QTextCursor found = RichOf(edit)->document()->find(QString::fromStdString(utf8));
    return found.isNull() ? TShownFormat{} : ShownFormat(found.charFormat());
}

TShownFormat FormatOfParagraph(TWinControl* edit, int paragraph)
{
    const QTextBlock block = RichOf(edit)->document()->findBlockByNumber(paragraph);
    return block.isValid() ? ShownFormat(block.charFormat()) : TShownFormat{};
}

TScrollState VerticalScroll(TWinControl* control)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(control));
    if (!area)
        return {};
    return {area->verticalScrollBar()->maximum() > 0, area->verticalScrollBar()->value()};
}

int CaretPosition(TWinControl* edit) { return RichOf(edit)->textCursor().position(); }

void Close(TCustomForm* form) { WidgetOf(form)->close(); }

// Without a window manager the top-level widget is the client area and the frame's room.
void ResizeClient(TCustomForm* form, int width, int height) { WidgetOf(form)->resize(width, height); }
void MoveClient(TCustomForm* form, int x, int y) { WidgetOf(form)->move(x, y); }

bool ClickButton(TWinControl* button)
{
    auto* widget = qobject_cast<QAbstractButton*>(WidgetOf(button));
    if (!widget)
        return false;
    widget->click();
    return true;
}

bool HasFocus(TWinControl* control)
{
    return QApplication::focusWidget() != nullptr && QApplication::focusWidget() == WidgetOf(control);
}

bool PressKey(TKey key, bool shift)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return false;
    const QtKey k = ToQt(key, shift);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, k.Code, modifiers, k.Text);
    QApplication::sendEvent(target, &press);
    if (QApplication::focusWidget() == target) {
        QKeyEvent release(QEvent::KeyRelease, k.Code, modifiers, k.Text);
        QApplication::sendEvent(target, &release);
    }
    return true;
}

void PressKeyOn(TWinControl* control, TKey key)
{
    const QtKey k = ToQt(key, false);
    QKeyEvent press(QEvent::KeyPress, k.Code, Qt::NoModifier, k.Text);
    QCoreApplication::sendEvent(WidgetOf(control), &press);
}

void MoveRealPointer(TPoint p) { QCursor::setPos(p.X, p.Y); }

struct TRepaintLog::Impl : QObject {
    QPointer<QWidget> Client;
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TRepaintLog::TRepaintLog(TCustomForm* form) : impl_(std::make_unique<Impl>())
{
    impl_->Client = HandleOf(form)->Container();
    impl_->Client->installEventFilter(impl_.get());
}

TRepaintLog::~TRepaintLog()
{
    if (impl_->Client)
        impl_->Client->removeEventFilter(impl_.get());
}

bool TRepaintLog::Covers(const TRect& r) const
{
    return impl_->Painted.contains(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

TRect TRepaintLog::Extent() const
{
    const QRect b = impl_->Painted.boundingRect();
    return ::Bounds(b.x(), b.y(), b.width(), b.height());
}

} // namespace native
