/*
 * Reads one row of the device table back out, as texts for the editor or as a web address built
 * from the row's record. Both ways pass through rowHoldsDevice first, so they agree on which rows
 * count as a device. Addresses are split as text, without converting the octets.
 */
#include "config/selection.h"

#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

namespace ombrix::config {
namespace {

using namespace discovery;

bool rowHoldsDevice(const DeviceTable& table, int row) {
    // A table of two rows is taken as a list without devices. The bounds are tested before the
    // cell is read, so only rows 1 to rowCount() - 1 are asked for.
    if (table.rowCount() == 2 || row < 1 || row >= table.rowCount()) return false;
    return !table.cell(MacAddressColumn, row).empty();
}

} // namespace

// Always gives four parts, empty where the text runs out: "10.51" gives "10", "51", "", "".
// Surplus dots stay in the last part: "1.2.3.4.5" ends with "4.5".
std::array<std::string, 4> splitAddress(const std::string& text) {
    std::array<std::string, 4> parts;
    std::string rest = text;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        parts[i] = rest.substr(0, dot);
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    }
    parts[3] = rest;
    return parts;
}

std::optional<EditorFields> selectRow(const DeviceTable& table, int row) {
    if (!rowHoldsDevice(table, row)) return std::nullopt;
    EditorFields fields;
    fields.mac = table.cell(MacAddressColumn, row);
    fields.ip = splitAddress(table.cell(IpAddressColumn, row));
    fields.mask = splitAddress(table.cell(SubnetMaskColumn, row));
    fields.softwareIp = table.cell(SoftwareIpColumn, row);
    fields.softwarePort = table.cell(SoftwarePortColumn, row);
    fields.terminalId = table.cell(TerminalIdColumn, row);
    fields.gateway = splitAddress(table.cell(GatewayColumn, row));
    return fields;
}

std::string webPageAddress(const protocol::DeviceRecord& record) {
    return "http://" + protocol::ipv4Text(record.ipAddress) + ":" + std::to_string(record.webPort);
}

std::optional<std::string> webPageAddress(const DeviceTable& table, int row) {
    if (!rowHoldsDevice(table, row)) return std::nullopt;
    return webPageAddress(table.device(row).record);
}

} // namespace ombrix::config
