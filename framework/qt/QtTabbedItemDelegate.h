#pragma once

#include <QStyledItemDelegate>

// Draws an item view's rows with tab characters expanded to tab stops a given distance
// apart, where the plain delegate would show a tab as a glyph or nothing at all.
class QtTabbedItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    qreal TabStop() const { return tabStop_; }
    void SetTabStop(qreal distance) { tabStop_ = distance; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    qreal tabStop_ = 80;
};
