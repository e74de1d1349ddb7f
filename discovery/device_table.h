#pragma once
// The device table's contents, whatever widget shows them: row 0 the headers, column 0 the row
// number, rows 1..n one device each in order of first arrival, and always one empty trailing row.
#include "protocol/records.h"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace ombrix::discovery {

enum Column : int {
    RowNumberColumn = 0,
    TerminalIdColumn = 1,
    ModelNameColumn = 2,
    IpAddressColumn = 3,
    SubnetMaskColumn = 4,
    GatewayColumn = 5,
    MacAddressColumn = 6,
    SoftwareIpColumn = 7,
    SoftwarePortColumn = 8,
    WebPortColumn = 9,
};

class DeviceTable {
public:
    static constexpr int ColCount = 10;
    using Row = std::array<std::string, ColCount>;

    DeviceTable();

    void writeHeaders();
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int deviceCount() const { return rowCount() - 2; }
    const std::string& cell(int column, int row) const;

    // Empties every device row and leaves the header row and one empty row.
    void clearDevices();
    // Lists the record's device in the trailing row, unless a device with its MAC text is listed.
    bool appendDevice(const protocol::DeviceRecord& record);

private:
    std::vector<Row> m_rows;
    std::unordered_set<std::string> m_listedMacs;
};

} // namespace ombrix::discovery
