#include "framework/qt/QtListBoxHandle.h"

#include "framework/qt/QtTabbedItemDelegate.h"
#include "framework/qt/QtText.h"

#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/stdctrls/ListBox.h"

#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>

namespace {

const TSyncItems kAll{syBounds, syEnabled, syFont, syColor, syItems, syState, syVisible};

QColor ToQColor(TColor color)
{
    const std::uint32_t rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QListWidget* ListOf(const QPointer<QWidget>& widget) { return static_cast<QListWidget*>(widget.data()); }

} // namespace

QtListBoxHandle::QtListBoxHandle(TListBox* box)
    : QtHandle(box, new QListWidget(ParentContainer(box))), delegate_(new QtTabbedItemDelegate(widget_))
{
    QListWidget* w = ListOf(widget_);
    w->setItemDelegate(delegate_);
    w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w->setUniformItemSizes(true);
    QObject::connect(w, &QListWidget::itemSelectionChanged, w, [this, box, w] {
        if (syncing_)
            return;
        const QList<QListWidgetItem*> selected = w->selectedItems();
        if (!selected.isEmpty()) {
            const int row = w->row(selected.front());
            Guarded(box, [box, row] { box->UserSelected(row); });
        }
        // The user cannot empty the selection of a classic list box (a click below the
        // rows, a control-click); and OnClick may have changed the selection again.
        if (widget_)
            Sync({syState});
    });
    Sync(kAll);
}

void QtListBoxHandle::SyncKind(TSyncItems what)
{
    QListWidget* w = ListOf(widget_);
    auto* box = static_cast<TListBox*>(control_);
    if (what.Contains(syColor) || what.Contains(syFont)) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, ToQColor(box->Color()));
        palette.setColor(QPalette::Text, ToQColor(box->Font()->Color()));
        w->setPalette(palette);
    }
    if (what.Contains(syFont))
        FitTabStop(0, w->count(), true);
    if (what.Contains(syItems))
        ShowEdit();
    if (what.Contains(syItems) || what.Contains(syState))
        ShowSelection();
}

void QtListBoxHandle::Rebuild()
{
    QListWidget* w = ListOf(widget_);
    auto* box = static_cast<TListBox*>(control_);
    const TStrings& items = *box->Items();
    QStringList rows;
    rows.reserve(items.Count());
    for (int i = 0; i < items.Count(); ++i)
        rows << ToQString(items.Strings(i));
    w->clear();
    w->addItems(rows);
    FitTabStop(0, w->count(), true);
}

void QtListBoxHandle::ShowEdit()
{
    QListWidget* w = ListOf(widget_);
    auto* box = static_cast<TListBox*>(control_);
    const TStrings& items = *box->Items();
    const TListBox::TItemsChange& change = box->LastItemsChange();
    // A change that does not fit what the widget shows is shown by building the rows
    // anew. (On a new, empty widget any change that fits inserts every row.)
    if (change.Index < 0 || change.Index + change.Removed > w->count() ||
        w->count() - change.Removed + change.Inserted != items.Count()) {
        Rebuild();
        return;
    }
    const int kept = std::min(change.Removed, change.Inserted);
    for (int i = change.Index; i < change.Index + kept; ++i) {
        const QString text = ToQString(items.Strings(i));
        if (w->item(i)->text() != text)
            w->item(i)->setText(text);
    }
    for (int i = kept; i < change.Removed; ++i)
        delete w->takeItem(change.Index + kept);
    for (int i = kept; i < change.Inserted; ++i)
        w->insertItem(change.Index + i, ToQString(items.Strings(change.Index + i)));
    FitTabStop(change.Index, change.Index + change.Inserted, false);
}

void QtListBoxHandle::ShowSelection()
{
    QListWidget* w = ListOf(widget_);
    const int index = static_cast<TListBox*>(control_)->ItemIndex();
    // Setting the current row again would scroll it into view.
    if (w->currentRow() != index)
        w->setCurrentRow(index);
    const QList<QListWidgetItem*> selected = w->selectedItems();
    const bool shown = index < 0 ? selected.isEmpty() : selected.size() == 1 && w->row(selected.front()) == index;
    if (!shown) {
        w->clearSelection();
        if (QListWidgetItem* item = w->item(index))
            item->setSelected(true);
    }
}

void QtListBoxHandle::FitTabStop(int first, int last, bool restart)
{
    QListWidget* w = ListOf(widget_);
    const QFontMetrics metrics(w->font());
    if (restart)
        widestLead_ = 0;
    for (int i = first; i < last; ++i) {
        const QString text = w->item(i)->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            widestLead_ = std::max(widestLead_, metrics.horizontalAdvance(text.left(tab)));
    }
    // Stops eight average characters apart, as the classic list box sets them, moved
    // out by whole stops while the widest lead would run into the first one.
    const int classic = 8 * std::max(metrics.averageCharWidth(), 1);
    const int needed = widestLead_ + metrics.averageCharWidth();
    const qreal stop = classic * ((needed + classic - 1) / classic); // NOLINT(bugprone-integer-division): whole stops
    if (stop != delegate_->TabStop()) {
        delegate_->SetTabStop(stop);
        w->viewport()->update();
    }
}
