#include "ui/qt/row_header.h"

#include <QPainter>

namespace ombrix::ui {

void RowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const QVariant fill = model() ? model()->headerData(logicalIndex, Qt::Vertical, Qt::BackgroundRole) : QVariant();
    if (!fill.isValid()) return;
    painter->save();
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    painter->fillRect(inside, fill.value<QColor>());
    painter->setPen(Qt::black);
    painter->setFont(font());
    painter->drawText(inside, static_cast<int>(defaultAlignment()),
                      model()->headerData(logicalIndex, Qt::Vertical, Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace ombrix::ui
