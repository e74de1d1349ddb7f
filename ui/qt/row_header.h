#pragma once
// The grid's fixed column on Qt. The window's style sheet paints every header section alike and
// ignores the model's colours, so a section with an open site's mark (the model's BackgroundRole)
// is painted here: the style sheet's border, the mark's fill, the section's text.
#include <QHeaderView>

namespace ombrix::ui {

class RowHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit RowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace ombrix::ui
