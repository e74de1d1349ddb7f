#include "ui/qt/row_header.h"

#include <QPainter>

namespace ombrix::ui {

// A marked section is painted whole here: the style sheet's black border, then the mark's fill
// and the section's text in black. Others are the style sheet's.
void RowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QVariant fill = model() ? model()->headerData(logicalIndex, Qt::Vertical, Qt::BackgroundRole) : QVariant();
    if (!fill.isValid()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, Qt::black);
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    painter->fillRect(inside, fill.value<QColor>());
    painter->setPen(Qt::black);
    painter->setFont(font());
    painter->drawText(inside, static_cast<int>(defaultAlignment()),
                      model()->headerData(logicalIndex, Qt::Vertical, Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace ombrix::ui
