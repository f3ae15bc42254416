/*
 * Paints a row in two passes: the style draws it with the text blanked, then the text goes on top
 * with tab stops tabStop_ apart. Both passes use the same item option, so font, palette and state
 * agree.
 */
#include "framework/qt/QtTabbedItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

void QtTabbedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The same margin the style keeps around an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Measured before the text is cleared below, since the style's layout can depend on it.
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(margin, 0, -margin, 0);
    const QString text = item.text;
    // The style draws the row's background, selection and focus; the text is ours.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // Disabled is tested first, so a disabled row in an active window still gets the disabled
    // colours.
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const bool selected = item.state & QStyle::State_Selected;
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabStopDistance(tabStop_);
    // The view paints its other rows with the same painter, so the clip, font and pen set here
    // must not outlast this row.
    painter->save();
    painter->setClipRect(textRect);
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), text, layout);
    painter->restore();
}
