#pragma once
// The grid's context menu on Qt: the right button (which moves neither the current cell nor the
// pick), the menu key, Shift+F10, and Ctrl+C for Copy. Its items come from design/; the chosen
// one goes to the form.
#include "design/window_design.h"

#include <QObject>
#include <functional>

class QPoint;
class QTableView;

namespace ombrix::ui {

class GridMenu final : public QObject {
    Q_OBJECT
public:
    using Chosen = std::function<void(design::GridCommand)>;
    // Whether an item acts on something now (Copy and Open web page need a terminal's row).
    using Usable = std::function<bool(design::GridCommand)>;

    GridMenu(QTableView& grid, Chosen chosen, Usable usable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popUp(const QPoint& globalPosition);
    QPoint atCurrentCell() const;

    QTableView& m_grid;
    // Kept from the start: the filter also sees the viewport's last events while the grid is
    // being destroyed, when the grid can no longer be asked for it.
    QObject* m_viewport;
    Chosen m_chosen;
    Usable m_usable;
    bool m_open = false;
};

} // namespace ombrix::ui
