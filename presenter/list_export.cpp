#include "presenter/list_export.h"

#include "lists/formats.h"
#include "lists/inventory_report.h"
#include "lists/replaced_file.h"
#include "lists/shown_text.h"

#include <stdexcept>

namespace ombrix::presenter {
namespace {

constexpr int FirstDataColumn = 1; // column 0 is the grid's fixed column

std::string cellsOf(const discovery::DeviceTable& table, int row) {
    std::string line;
    for (int column = FirstDataColumn; column < discovery::DeviceTable::ColCount; ++column) {
        if (column > FirstDataColumn) line.push_back('\t');
        line.append(lists::formulaSafe(lists::bytesText(table.cell(column, row))));
    }
    return line;
}

} // namespace

std::optional<std::string> rowText(const discovery::DeviceTable& table, int row) {
    if (row < 1 || row > table.deviceCount()) return std::nullopt;
    return cellsOf(table, row);
}

std::string listText(const discovery::DeviceTable& table) {
    std::string text = cellsOf(table, 0) + '\n';
    for (int row = 1; row <= table.deviceCount(); ++row) text.append(cellsOf(table, row)).push_back('\n');
    return text;
}

void saveListCsv(const std::filesystem::path& path, const session::Inventory& terminals) {
    lists::ReplacedFile file(path);
    lists::writeCsv(file.stream(), lists::inventoryReport(terminals));
    std::string why;
    if (!file.commit(why)) throw std::runtime_error("The list could not be saved as " + lists::pathText(path));
}

} // namespace ombrix::presenter
