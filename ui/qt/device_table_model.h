#pragma once
// Shows the device table in a table view: its row 0 becomes the horizontal header and its
// column 0 the vertical header, so the fixed cells stay fixed and the current cell can never
// be in the header row. View row r is table row r + 1, view column c is table column c + 1.
#include "discovery/device_table.h"
#include "presenter/site_looks.h"

#include <QAbstractTableModel>

namespace ombrix::ui {

class DeviceTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DeviceTableModel(const discovery::DeviceTable& table, QObject* parent = nullptr);

    // Call after the table changed; the view then shows it anew.
    void reload();
    // An open site's marks: the row header's text and fill (BackgroundRole), and every cell's
    // tooltip. Empty: the grid as designed.
    void setLooks(std::vector<std::optional<presenter::RowLook>> looks);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const presenter::RowLook* look(int viewRow) const;

    const discovery::DeviceTable& m_table;
    std::vector<std::optional<presenter::RowLook>> m_looks;
};

} // namespace ombrix::ui
