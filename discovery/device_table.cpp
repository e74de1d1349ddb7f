/*
 * Builds the grid's text rows and, beside them, a list of device records with an index from MAC
 * text to list position. Row 0 is for the headings and the last row is a blank one that the next
 * device fills, so an empty table has two rows. appendDevice gives each MAC one row; further
 * answers from it only add to the notes on the listed device.
 */
#include "discovery/device_table.h"

#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

#include <algorithm>
#include <tuple>

namespace ombrix::discovery {

DeviceTable::DeviceTable() : m_rows(2) {}

void DeviceTable::writeHeaders() { std::copy(ColumnHeadings.begin(), ColumnHeadings.end(), m_rows[0].begin()); }

const std::string& DeviceTable::cell(int column, int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

// Leaves the MAC out of the comparison; appendDevice calls this only for records whose MAC already
// matched.
bool sameSettings(const protocol::DeviceRecord& a, const protocol::DeviceRecord& b) {
    auto settings = [](const protocol::DeviceRecord& r) {
        return std::tie(r.modelName, r.ipAddress, r.subnetMask, r.gateway, r.webPort, r.softwarePort, r.softwareIp,
                        r.terminalId);
    };
    return settings(a) == settings(b);
}

void DeviceTable::clearDevices() {
    // Shrinking to one row keeps the headings, and the new blank row restores the two-row empty
    // state. The list and its index are cleared together, since the index holds positions in the
    // list.
    m_rows.resize(1);
    m_rows.emplace_back();
    m_devices.clear();
    m_deviceOfMac.clear();
}

const ListedDevice* DeviceTable::findDevice(const protocol::MacAddress& mac) const {
    const auto found = m_deviceOfMac.find(protocol::macText(mac));
    // The pointer leads into the device list, so a later appendDevice or clearDevices may
    // invalidate it.
    return found == m_deviceOfMac.end() ? nullptr : &m_devices[found->second];
}

bool ListedDevice::answeredThrough(std::string_view localAddress) const {
    return source.localAddress == localAddress ||
           std::find(alsoFrom.begin(), alsoFrom.end(), localAddress) != alsoFrom.end();
}

void ListedDevice::alsoAnsweredThrough(const std::string& localAddress) {
    // The address of the first answer counts as known too, so no address is noted twice.
    if (!answeredThrough(localAddress)) alsoFrom.push_back(localAddress);
}

bool DeviceTable::appendDevice(const protocol::DeviceRecord& record, const AnswerSource& source) {
    std::string mac = protocol::macText(record.mac);
    // The position stored is the one the push_back below will fill: with three devices listed, a
    // new MAC maps to 3. For a known MAC nothing is inserted and the old position comes back.
    const auto [listed, isNew] = m_deviceOfMac.try_emplace(mac, m_devices.size());
    if (!isNew) {
        ListedDevice& device = m_devices[listed->second];
        // The first answer's record and row stay as they are; a differing answer is remembered
        // only by its source.
        if (!sameSettings(device.record, record)) {
            device.differingAnswers.push_back(source);
        } else {
            device.alsoAnsweredThrough(source.localAddress);
        }
        return false;
    }
    m_devices.push_back({record, source, {}});
    Row& row = m_rows.back();
    row[MacAddressColumn] = std::move(mac);
    // Numbered before the next blank row is added, as that would change the row count.
    row[RowNumberColumn] = std::to_string(rowCount() - 1);
    row[ModelNameColumn] = record.modelName;
    row[IpAddressColumn] = protocol::ipv4Text(record.ipAddress);
    row[SubnetMaskColumn] = protocol::ipv4Text(record.subnetMask);
    row[GatewayColumn] = protocol::ipv4Text(record.gateway);
    row[SoftwareIpColumn] = record.softwareIp;
    row[SoftwarePortColumn] = std::to_string(record.softwarePort);
    row[WebPortColumn] = std::to_string(record.webPort);
    row[TerminalIdColumn] = std::to_string(record.terminalId);
    // Appended last because it may move the rows in memory and leave the reference row dangling.
    m_rows.emplace_back();
    return true;
}

} // namespace ombrix::discovery
