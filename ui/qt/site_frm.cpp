#include "ui/qt/site_frm.h"

#include "design/window_design.h"

#include <QContextMenuEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

namespace ombrix::ui {

SiteFrm::SiteFrm(QWidget* owner, Chosen chosen, Back back, Left left)
    : QWidget(owner, Qt::Tool), m_chosen(std::move(chosen)), m_left(std::move(left)) {
    setObjectName(QString::fromLatin1(design::SiteWindowName.data(), design::SiteWindowName.size()));
    setWindowTitle(QString::fromLatin1(design::SiteWindowCaption.data(), design::SiteWindowCaption.size()));
    resize(design::SiteWindowWidth, design::SiteWindowHeight);
    Doors = new QListWidget(this);
    Doors->setObjectName(QStringLiteral("Doors"));
    Doors->setFont(owner->font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Doors);
    // A click, the arrow keys and Return all choose, as the Windows list does.
    const auto choose = [this](QListWidgetItem* item) { m_chosen(Doors->row(item)); };
    connect(Doors, &QListWidget::itemActivated, this, choose);
    connect(Doors, &QListWidget::itemClicked, this, choose);
    connect(Doors, &QListWidget::currentRowChanged, this, [this](int line) {
        if (line >= 0) m_chosen(line);
    });
    Doors->installEventFilter(this);
    Doors->viewport()->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, std::move(back));
}

void SiteFrm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_left && !event->spontaneous()) m_left(frameGeometry());
}

void SiteFrm::setMenu(MenuOf menuOf, ReplaceWith replaceWith) {
    m_menuOf = std::move(menuOf);
    m_replaceWith = std::move(replaceWith);
}

// The right button opens the menu of the line under it, the keyboard that of the current line.
bool SiteFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Doors && watched != Doors->viewport()) return false;
    if (event->type() == QEvent::ContextMenu) {
        const auto* asked = static_cast<QContextMenuEvent*>(event);
        if (asked->reason() == QContextMenuEvent::Mouse) {
            if (const int line = Doors->indexAt(Doors->viewport()->mapFromGlobal(asked->globalPos())).row();
                line >= 0) {
                popUpMenu(line, asked->globalPos());
            }
        } else if (const int line = Doors->currentRow(); line >= 0) {
            popUpMenu(line, Doors->viewport()->mapToGlobal(Doors->visualItemRect(Doors->item(line)).center()));
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == Doors) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            if (const int line = Doors->currentRow(); line >= 0) {
                popUpMenu(line, Doors->viewport()->mapToGlobal(Doors->visualItemRect(Doors->item(line)).center()));
            }
            return true;
        }
    }
    return false;
}

void SiteFrm::popUpMenu(int line, const QPoint& at) {
    if (!m_menuOf) return;
    const auto items = m_menuOf(line);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SiteMenu"));
    std::vector<QAction*> actions;
    for (const auto& item : items) {
        QAction* action =
            menu.addAction(QString::fromLatin1(item.caption.data(), static_cast<qsizetype>(item.caption.size())));
        action->setEnabled(item.replaceWith.has_value());
        actions.push_back(action);
    }
    QAction* chosen = menu.exec(at);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i] == chosen && items[i].replaceWith && m_replaceWith) m_replaceWith(line, *items[i].replaceWith);
    }
}

// The list is rebuilt whole; the line that was current stays current when it is still there.
void SiteFrm::showLines(const std::vector<presenter::DoorLine>& lines) {
    const int current = Doors->currentRow();
    const QSignalBlocker quiet(Doors);
    Doors->clear();
    for (const auto& line : lines) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.text), Doors);
        item->setBackground(QColor(line.fill.red, line.fill.green, line.fill.blue));
        item->setForeground(Qt::black);
    }
    if (current >= 0 && current < Doors->count()) {
        Doors->setCurrentRow(current);
    } else if (Doors->count() > 0) {
        // A list without a current line makes its first one current when it takes the focus, as
        // the window opens: that would choose a door, and so a terminal, the user never chose. The
        // first line is made current here, unselected and quietly; the arrow keys go on from it.
        Doors->selectionModel()->setCurrentIndex(Doors->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
}

} // namespace ombrix::ui
