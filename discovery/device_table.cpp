#include "discovery/device_table.h"

#include "discovery/cell_text.h"

namespace ombrix::discovery {

DeviceTable::DeviceTable() : m_rows(2) {}

void DeviceTable::writeHeaders() {
    m_rows[0] = Row{"",        "Terminal ID", "Model Name",  "IP Address",    "Subnet mask",
                    "Gateway", "MAC Address", "Software IP", "Software Port", "WEB Port"};
}

const std::string& DeviceTable::cell(int column, int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

void DeviceTable::clearDevices() {
    m_rows.resize(1);
    m_rows.emplace_back();
    m_listedMacs.clear();
}

bool DeviceTable::appendDevice(const protocol::DeviceRecord& record) {
    std::string mac = macText(record.mac);
    if (!m_listedMacs.insert(mac).second) return false;
    Row& row = m_rows.back();
    row[MacAddressColumn] = std::move(mac);
    row[RowNumberColumn] = std::to_string(rowCount() - 1);
    row[ModelNameColumn] = record.modelName;
    row[IpAddressColumn] = addressText(record.ipAddress);
    row[SubnetMaskColumn] = addressText(record.subnetMask);
    row[GatewayColumn] = addressText(record.gateway);
    row[SoftwareIpColumn] = record.softwareIp;
    row[SoftwarePortColumn] = std::to_string(record.softwarePort);
    row[WebPortColumn] = std::to_string(record.webPort);
    row[TerminalIdColumn] = std::to_string(record.terminalId);
    m_rows.emplace_back();
    return true;
}

} // namespace ombrix::discovery
