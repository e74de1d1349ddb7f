/*
 * Serves a borrowed device table to Qt's views without copying it: each query reads the table at
 * that moment, so the table must outlive the model and a change shows only after reload(). Row
 * marks are held apart from it, by view row, and reload() leaves them as they are; new ones come
 * through setLooks.
 */
#include "ui/qt/device_table_model.h"

#include "ui/qt/latin1.h"

#include <QColor>
#include <QTextDocument>

namespace ombrix::ui {

DeviceTableModel::DeviceTableModel(const discovery::DeviceTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

void DeviceTableModel::reload() {
    beginResetModel();
    endResetModel();
}

void DeviceTableModel::setLooks(std::vector<std::optional<presenter::RowLook>> looks) {
    // With no marks before or after, nothing on screen differs, so no repaint is asked for.
    if (looks.empty() && m_looks.empty()) return;
    m_looks = std::move(looks);
    // With no device rows the last row would be -1, which is no valid range; the marks are kept
    // all the same.
    if (rowCount() > 0) {
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ToolTipRole});
    }
}

const presenter::RowLook* DeviceTableModel::look(int viewRow) const {
    // The marks may be fewer than the rows; a row past their end counts as unmarked, like an empty
    // entry.
    if (viewRow < 0 || static_cast<std::size_t>(viewRow) >= m_looks.size()) return nullptr;
    const auto& found = m_looks[static_cast<std::size_t>(viewRow)];
    return found ? &*found : nullptr;
}

int DeviceTableModel::rowCount(const QModelIndex& parent) const {
    // A table of 5 rows gives 4 view rows. Cells have no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int DeviceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : discovery::DeviceTable::ColCount - 1;
}

namespace {

// A tooltip is rich text to Qt whenever its text looks like markup: a door's name from a site file
// is written as plain text in it, every character as it is (tags, entities and all).
QVariant tipOf(const presenter::RowLook* site) {
    if (!site) return {};
    return Qt::convertFromPlainText(QString::fromStdString(site->tooltip), Qt::WhiteSpaceNormal);
}

} // namespace

QVariant DeviceTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::ToolTipRole) return tipOf(look(index.row()));
    if (role != Qt::DisplayRole) return {};
    // cell() takes the column first: view row 2, column 0 reads cell(1, 3).
    return fromBytes(m_table.cell(index.column() + 1, index.row() + 1));
}

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto* site = orientation == Qt::Vertical ? look(section) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        if (orientation == Qt::Horizontal) return fromBytes(m_table.cell(section + 1, 0));
        return site ? fromBytes(site->fixedText) : fromBytes(m_table.cell(0, section + 1));
    case Qt::ToolTipRole: return tipOf(site);
    case Qt::BackgroundRole:
        return site ? QVariant(QColor(site->fill.red, site->fill.green, site->fill.blue)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags DeviceTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ombrix::ui
