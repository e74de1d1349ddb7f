/*
 * Puts the device list into text for the clipboard and into files on disk. The clipboard functions
 * build on cellsOf and read the grid's table, while the CSV works from the inventory. Both saves
 * write through a ReplacedFile, whose commit decides success and supplies the reason for a
 * failure. Before saving over a site file, entriesLostBySaving finds what would vanish and
 * lostEntriesQuestion words it; saveListCsv itself does not ask.
 */
#include "presenter/list_export.h"

#include "files/csv_file.h"
#include "files/formats.h"
#include "files/replaced_file.h"
#include "files/site_doors.h"
#include "files/site_file.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"
#include "words/site_marks.h"

#include <fstream>

#include <stdexcept>

namespace ombrix::presenter {
namespace {

constexpr int FirstDataColumn = 1; // column 0 is the grid's fixed column

// Row 0 gives the column headings, which listText uses. Tabs go between cells only, so a row of
// three cells has two. Each cell is made readable text before the formula guard looks at it.
std::string cellsOf(const discovery::DeviceTable& table, int row) {
    std::string line;
    for (int column = FirstDataColumn; column < discovery::DeviceTable::ColCount; ++column) {
        if (column > FirstDataColumn) line.push_back('\t');
        line.append(text::formulaSafe(text::bytesText(table.cell(column, row))));
    }
    return line;
}

// What a save would replace, when it is a regular file of a size a site file has: its doors are
// kept in the new list.
std::string replacedText(const std::filesystem::path& path) {
    // The error_code forms keep a missing or unreachable file from throwing; it then counts as
    // having no text, and so no doors to keep.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const auto size = std::filesystem::file_size(path, error);
    // The size is checked before reading, so a huge file picked by mistake is never loaded into
    // memory.
    if (error || size > files::MaxCsvBytes) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

std::optional<std::string> rowText(const discovery::DeviceTable& table, int row) {
    // Row 0 is the heading row and devices are numbered from 1, so with 3 devices rows 1 to 3 are
    // accepted.
    if (row < 1 || row > table.deviceCount()) return std::nullopt;
    return cellsOf(table, row);
}

std::string listText(const discovery::DeviceTable& table) {
    std::string text = cellsOf(table, 0) + '\n';
    // A table without devices gives the heading line alone.
    for (int row = 1; row <= table.deviceCount(); ++row) text.append(cellsOf(table, row)).push_back('\n');
    return text;
}

std::optional<std::string> saveListCsv(const std::filesystem::path& path, const session::Inventory& terminals) {
    // The old file's doors must be read before commit puts the new list in its place, as they
    // would be gone afterwards.
    const auto doors = files::doorsInSiteFile(replacedText(path));
    files::ReplacedFile file(path);
    files::writeCsv(file.stream(), words::inventoryReport(terminals, doors));
    std::string why;
    if (!file.commit(why)) return "The list could not be saved: " + why;
    return std::nullopt;
}

std::vector<session::BatchEntry> entriesLostBySaving(const std::filesystem::path& path,
                                                     const session::Inventory& terminals) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    auto reading = files::readSiteFile(path);
    if (!reading.problems.empty()) return {};
    std::vector<session::BatchEntry> lost;
    for (auto& entry : reading.site.entries) {
        // Terminals are matched by MAC alone, so one that answered at a different address is not
        // counted as lost. Moving the entry out is fine because reading is local and dropped on
        // return.
        if (!terminals.find(entry.mac)) lost.push_back(std::move(entry));
    }
    return lost;
}

std::string lostEntriesQuestion(const std::filesystem::path& path, const std::vector<session::BatchEntry>& lost) {
    std::string text = text::pathText(path) + " lists " + std::to_string(lost.size()) +
                       (lost.size() == 1 ? " terminal" : " terminals") + " that did not answer:";
    // Keeps the question short enough for a dialog: with 12 lost entries it names ten and ends
    // with "and 2 more".
    constexpr std::size_t Named = 10;
    for (std::size_t i = 0; i < lost.size() && i < Named; ++i) {
        const auto& entry = lost[i];
        text += "\n  " + protocol::macText(entry.mac);
        if (!entry.door.name.empty()) text += "  " + text::visible(entry.door.name);
        // The door name and the planned address each appear only if the entry has them; the MAC
        // always does.
        if (const auto& ip = entry.given[config::Setting::Ip]) text += "  planned at " + config::valueText(*ip);
    }
    if (lost.size() > Named) text += "\n  and " + std::to_string(lost.size() - Named) + " more";
    return text + "\nSaving the list over it drops them, with their planned settings and doors, and a watch of "
                  "the site would no longer expect them. Save over it anyway?";
}

std::optional<std::string> saveHandoverPage(const std::filesystem::path& path, const pages::Handover& handover) {
    files::ReplacedFile file(path);
    pages::writeHandoverPage(file.stream(), handover);
    std::string why;
    // Until commit succeeds the page does not stand under the chosen name, so its result is the
    // one that counts.
    if (!file.commit(why)) return "The report could not be saved: " + why;
    return std::nullopt;
}

} // namespace ombrix::presenter
