#include "ui/qt/device_table_model.h"

#include "ui/qt/latin1.h"

namespace ombrix::ui {

DeviceTableModel::DeviceTableModel(const discovery::DeviceTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

void DeviceTableModel::reload() {
    beginResetModel();
    endResetModel();
}

int DeviceTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int DeviceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : discovery::DeviceTable::ColCount - 1;
}

QVariant DeviceTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return fromBytes(m_table.cell(index.column() + 1, index.row() + 1));
}

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return fromBytes(m_table.cell(section + 1, 0));
    return fromBytes(m_table.cell(0, section + 1));
}

Qt::ItemFlags DeviceTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ombrix::ui
