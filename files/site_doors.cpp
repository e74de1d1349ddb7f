/*
 * Builds a book of doors keyed by MAC from a site file's CSV. The header row decides which columns
 * are read, and the rows after it fill each door through the member pointers of DoorColumns. A
 * file with CSV problems, no mac column or no door column gives an empty book.
 */
#include "files/site_doors.h"

#include "config/setting_table.h"
#include "files/csv_file.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"

#include <cctype>
#include <optional>
#include <vector>

namespace ombrix::files {

std::string headerName(const std::string& field) {
    const auto first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = field.find_last_not_of(" \t");
    std::string name = field.substr(first, last - first + 1);
    // tolower is undefined for negative values, which bytes above 127 become where char is signed.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

session::DoorBook doorsInSiteFile(std::string_view bytes) {
    session::DoorBook doors;
    const CsvText csv = readCsv(config::asUtf8(bytes));
    if (!csv.problems.empty() || csv.records.empty()) return doors;
    const auto& header = csv.records.front().fields;
    std::optional<std::size_t> macColumn;
    std::vector<std::pair<std::size_t, std::string session::Door::*>> doorColumns;
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string name = headerName(header[c]);
        if (name == "mac") macColumn = c;
        for (const auto& [key, field] : DoorColumns) {
            if (name == key) doorColumns.emplace_back(c, field);
        }
    }
    if (!macColumn || doorColumns.empty()) return doors;
    for (auto row = csv.records.begin() + 1; row != csv.records.end(); ++row) {
        // The same length as the header makes the column indexes below valid for this row.
        if (row->fields.size() != header.size()) continue;
        const auto mac = protocol::parseMac(text::withoutFormulaGuard(row->fields[*macColumn]));
        if (!mac) continue;
        session::Door door;
        for (const auto& [c, field] : doorColumns) door.*field = text::withoutFormulaGuard(row->fields[c]);
        // A later row for the same MAC replaces the earlier door, but one that names nothing
        // leaves it.
        if (!door.namesNothing()) doors[*mac] = std::move(door);
    }
    return doors;
}

} // namespace ombrix::files
