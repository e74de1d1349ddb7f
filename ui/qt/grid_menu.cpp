/*
 * Turns mouse and key events into grid commands through one filter on both the table view and its
 * viewport, because Qt sends mouse events to the viewport and keys to the view. Menu requests end
 * in popUp, which builds a fresh menu, waits for the choice and reports it through m_chosen;
 * Ctrl+C reports Copy directly, without asking m_usable.
 */
#include "ui/qt/grid_menu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

namespace ombrix::ui {
namespace {

bool isRightButton(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    default: return false;
    }
}

bool opensMenu(const QKeyEvent& key) {
    return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

} // namespace

GridMenu::GridMenu(QTableView& grid, Chosen chosen, Usable usable)
    : QObject(&grid), m_grid(grid), m_viewport(grid.viewport()), m_chosen(std::move(chosen)),
      m_usable(std::move(usable)) {
    m_grid.installEventFilter(this);
    m_viewport->installEventFilter(this);
}

bool GridMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_grid && watched != m_viewport) return false;
    // The right button only opens the menu, on its release: the current cell, and so the pick,
    // stay. The request some systems make of a right press is the same click, so it is dropped.
    if (isRightButton(event)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            popUp(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) popUp(atCurrentCell());
        return true;
    }
    if (event->type() != QEvent::KeyPress || watched != &m_grid) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        m_chosen(design::GridCommand::Copy);
        return true;
    }
    if (opensMenu(*key)) {
        popUp(atCurrentCell());
        return true;
    }
    return false;
}

void GridMenu::popUp(const QPoint& globalPosition) {
    // exec() below runs its own event loop, so another request can arrive while the menu is up;
    // m_open drops it.
    if (m_open || !m_grid.isEnabled()) return;
    m_open = true;
    QMenu menu(&m_grid);
    menu.setObjectName(QStringLiteral("GridMenu"));
    for (const auto& item : design::GridMenu) {
        if (item.afterSeparator) menu.addSeparator();
        QAction* action =
            menu.addAction(QString::fromUtf8(item.caption.data(), static_cast<qsizetype>(item.caption.size())));
        if (!item.shortcut.empty()) {
            // The action dies with this menu, so the shortcut mainly serves as a label; with the
            // menu closed, eventFilter catches Copy itself.
            action->setShortcut(
                QKeySequence(QString::fromUtf8(item.shortcut.data(), static_cast<qsizetype>(item.shortcut.size()))));
            action->setShortcutVisibleInContextMenu(true);
        }
        // The command travels in the action as an int and is cast back after exec(), independent
        // of caption and position.
        action->setData(static_cast<int>(item.command));
        action->setEnabled(m_usable(item.command));
    }
    QAction* chosen = menu.exec(globalPosition);
    // Cleared before the callback, so a command that takes long or opens a dialog does not keep
    // the menu blocked. A dismissed menu gives null and sends nothing.
    m_open = false;
    if (chosen) m_chosen(static_cast<design::GridCommand>(chosen->data().toInt()));
}

// The menu key and Shift+F10 open the menu at the current cell, or at the grid's corner.
QPoint GridMenu::atCurrentCell() const {
    const QRect cell = m_grid.visualRect(m_grid.currentIndex());
    const QPoint inViewport = cell.isValid() ? cell.center() : QPoint(0, 0);
    // visualRect counts from the viewport's corner, not the grid's, so the viewport does the
    // mapping.
    return m_grid.viewport()->mapToGlobal(inViewport);
}

} // namespace ombrix::ui
