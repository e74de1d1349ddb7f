#pragma once
// The device table's contents, whatever widget shows them: row 0 the headers, column 0 the row
// number, rows 1..n one device each in order of first arrival, and always one empty trailing row.
// Beside the texts the grid shows, each row keeps the decoded answer behind it: the command line
// and the checks before a change read those values, never the cells.
#include "protocol/records.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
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
// Row 0 of the table: each column's heading, the one source of them wherever the columns show
// (the grid, its copy, the handover page).
inline constexpr std::array<const char*, 10> ColumnHeadings = {
    "",        "Terminal ID", "Model Name",  "IP Address",    "Subnet mask",
    "Gateway", "MAC Address", "Software IP", "Software Port", "WEB Port"};

// Where one answer came from: the local address whose request it answered, and the IP address
// the terminal reported in it.
struct AnswerSource {
    std::string localAddress;
    protocol::Ipv4 reportedIp{};
    friend bool operator==(const AnswerSource&, const AnswerSource&) = default;
};

// A listed terminal: its first answer, where that came from, and every answer of its MAC within
// the search that reported other settings (empty when all agreed). A MAC with such answers may
// be two hosts, or one host planting values: nothing is sent to it on the strength of this row.
struct ListedDevice {
    protocol::DeviceRecord record;
    AnswerSource source;
    std::vector<AnswerSource> differingAnswers;
    // The other local addresses an answer with the same settings came to, each once: a terminal
    // on a segment two of the PC's addresses reach answers through both.
    std::vector<std::string> alsoFrom{};
    bool answeredDifferently() const { return !differingAnswers.empty(); }
    // Whether an answer of its MAC with these settings came to `localAddress`.
    bool answeredThrough(std::string_view localAddress) const;
    // Notes another answer with the same settings, which came to `localAddress`.
    void alsoAnsweredThrough(const std::string& localAddress);
};

// Whether two answers of one MAC report the same settings.
bool sameSettings(const protocol::DeviceRecord& a, const protocol::DeviceRecord& b);

class DeviceTable {
public:
    static constexpr int ColCount = static_cast<int>(ColumnHeadings.size());
    using Row = std::array<std::string, ColCount>;

    DeviceTable();

    void writeHeaders();
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int deviceCount() const { return rowCount() - 2; }
    const std::string& cell(int column, int row) const;

    // Empties every device row and leaves the header row and one empty row.
    void clearDevices();
    // Lists the record's device in the trailing row, unless a device with its MAC text is listed;
    // then an answer with other settings is kept beside the listed one.
    bool appendDevice(const protocol::DeviceRecord& record, const AnswerSource& source = {});

    // The device of a row (table numbering: 1 is the first device).
    const ListedDevice& device(int row) const { return m_devices.at(static_cast<std::size_t>(row - 1)); }
    const std::vector<ListedDevice>& devices() const { return m_devices; }
    // The listed device with that MAC, or nullptr.
    const ListedDevice* findDevice(const protocol::MacAddress& mac) const;

private:
    std::vector<Row> m_rows;
    std::vector<ListedDevice> m_devices;
    std::unordered_map<std::string, std::size_t> m_deviceOfMac;
};

} // namespace ombrix::discovery
