#include "ui/qt/site_frm.h"

#include "design/window_design.h"

#include <QHideEvent>
#include <QListWidget>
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
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, std::move(back));
}

void SiteFrm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_left && !event->spontaneous()) m_left(frameGeometry());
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
