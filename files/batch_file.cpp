/*
 * Turns the bytes of a terminal list into entries, or into messages saying what is wrong with
 * them. The CSV reader splits the text, the first record becomes a list of columns, and each later
 * record is read against that list by position. A header problem stops the reading, since
 * positions then mean nothing; a row problem does not, so one pass can report many bad rows.
 * Entries may therefore stand beside problems, and a caller must look at the problems first.
 */
#include "files/batch_file.h"

#include "files/site_doors.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace ombrix::files {

namespace {

using config::Setting;

// What `scan --format csv` (with --expect, and the report's CSV) writes beside the settings: read
// past, so its output can be applied.
constexpr std::string_view IgnoredColumns[] = {"expected", "model", "web_port", "seen_from", "warnings"};

// The first problems of a file, and how many more there were: a broken file of a mebibyte must not
// cost its size many times over in messages.
class Problems {
public:
    explicit Problems(BatchFile& file) : m_file(file) {}
    void add(std::string problem) {
        if (m_file.problems.size() < ProblemsKept) {
            m_file.problems.push_back(std::move(problem));
        } else {
            // The 21st problem is the first to be counted without its text; problemLines takes
            // this count as `more`.
            ++m_file.moreProblems;
        }
    }
    bool any() const { return !m_file.problems.empty(); }

private:
    BatchFile& m_file;
};

// Where a problem is: a file's line; nothing for a change given on the command line (line 0).
std::string at(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : std::string(); }

std::string allowedColumns() {
    std::string names = "the columns are mac";
    for (const auto& row : config::SettingRows) names += std::string(", ") + row.key;
    return names + "; name, location and note for the door (expected, model, web_port, seen_from and warnings are "
                   "ignored)";
}

// A column of the file: the MAC, a setting, a door's text, or one to read past.
struct Column {
    enum Kind { Mac, Changeable, Door, Ignored } kind;
    // Read only when the kind is Changeable; for the other kinds the value is a filler. In the
    // same way `door` is set only for the kind Door.
    Setting setting = Setting::Ip;
    std::string session::Door::*door = nullptr;
};

std::optional<Column> columnNamed(const std::string& name) {
    if (name == "mac") return Column{Column::Mac};
    if (const auto setting = config::settingKeyed(name)) return Column{Column::Changeable, *setting};
    for (const auto& [key, field] : DoorColumns) {
        if (name == key) return Column{Column::Door, Setting::Ip, field};
    }
    for (auto ignored : IgnoredColumns) {
        if (name == ignored) return Column{Column::Ignored};
    }
    return std::nullopt;
}

std::vector<Column> readHeader(const CsvRecord& header, Problems& problems) {
    const std::string where = at(header.line);
    std::vector<Column> columns;
    std::map<std::string, std::size_t> seen;
    bool hasMac = false;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        const std::string name = headerName(header.fields[c]);
        const std::string number = std::to_string(c + 1);
        const auto column = columnNamed(name);
        if (name.empty()) {
            // Blank names are handled before the duplicate test, so two blank columns are reported
            // as nameless and not as a repetition.
            problems.add(where + "column " + number + " has no name; " + allowedColumns());
        } else if (const auto [earlier, isNew] = seen.emplace(name, c); !isNew) {
            // A name is recorded before it is known to be valid, so an unknown name used twice
            // gives one message of each sort. Positions are stored from 0 and shown from 1.
            problems.add(where + "column \"" + text::visible(name) + "\" is named twice (columns " +
                         std::to_string(earlier->second + 1) + " and " + number + ")");
        } else if (!column) {
            problems.add(where + "unknown column \"" + text::visible(name) + "\"; " + allowedColumns());
        } else {
            hasMac = hasMac || column->kind == Column::Mac;
            // Rejected columns are left out, which would shift the later ones against the rows'
            // fields. The list is used only when the header had no problem, and then column c
            // describes field c.
            columns.push_back(*column);
        }
    }
    // Said only when nothing else is wrong: a misspelt "mac" has already been reported as an
    // unknown column.
    if (!hasMac && !problems.any()) problems.add(where + "the header has no \"mac\" column; " + allowedColumns());
    return columns;
}

// One row's MAC and values, or its problems.
std::optional<session::BatchEntry> readRow(const std::vector<Column>& columns, const CsvRecord& row,
                                           Problems& problems) {
    const std::string where = at(row.line);
    // With a wrong width no cell can be matched to its column, so the row gives this one message
    // and its cells are not read.
    if (row.fields.size() != columns.size()) {
        problems.add(where + "expected " + std::to_string(columns.size()) + " fields, found " +
                     std::to_string(row.fields.size()));
        return std::nullopt;
    }
    bool readable = true;
    session::BatchEntry entry;
    entry.line = row.line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The guard is taken off before any cell is interpreted, so a guarded value is parsed as
        // the plain one.
        const std::string cell = text::withoutFormulaGuard(row.fields[c]);
        if (columns[c].kind == Column::Mac) {
            const auto mac = protocol::parseMac(cell);
            if (!mac) problems.add(where + "\"" + text::visible(cell) + "\" is not a MAC address");
            readable = readable && mac;
            // The filler address never leaves this function, because `readable` is already false.
            // The loop goes on so that the row's other bad cells are reported too.
            entry.mac = mac.value_or(protocol::MacAddress{});
        } else if (columns[c].kind == Column::Door) {
            // A blank door cell is stored as an empty text, whereas a blank setting cell is
            // skipped and leaves that setting out of `given`.
            entry.door.*columns[c].door = cell;
        } else if (columns[c].kind == Column::Changeable && !cell.empty()) {
            if (const auto why = readSetting(columns[c].setting, cell, entry.given)) {
                problems.add(where + config::settingName(columns[c].setting) + " " + *why);
                readable = false;
            }
        }
    }
    if (!readable) return std::nullopt;
    return entry;
}

} // namespace

BatchFile readBatchFile(std::string_view bytes) {
    BatchFile file;
    CsvText csv = readCsv(config::asUtf8(bytes));
    file.problems = std::move(csv.problems);
    if (!file.problems.empty()) return file;
    if (csv.records.empty()) {
        file.problems.push_back("line 1: the file is empty; it needs a header naming its columns; " + allowedColumns());
        return file;
    }
    Problems problems(file);
    const std::vector<Column> columns = readHeader(csv.records.front(), problems);
    if (problems.any()) return file;
    if (csv.records.size() == 1) {
        file.problems.push_back("nothing to apply: the file has a header and no terminal");
        // The flag lets a caller tell this case from a malformed file, since both have a message
        // in `problems`.
        file.nothingToApply = true;
        return file;
    }
    std::set<protocol::MacAddress> listed;
    for (auto row = csv.records.begin() + 1; row != csv.records.end(); ++row) {
        auto entry = readRow(columns, *row, problems);
        if (!entry) continue;
        // Parsed addresses are compared, not the cells' text. Only rows that could be read are
        // recorded, so a good row after an unreadable one with the same MAC is not called a
        // repetition. Of two good rows the first is kept.
        if (!listed.insert(entry->mac).second) {
            problems.add(at(row->line) + protocol::macText(entry->mac) + " is listed twice");
            continue;
        }
        file.entries.push_back(std::move(*entry));
    }
    return file;
}

std::vector<std::string> problemLines(const std::string& where, const std::vector<std::string>& problems,
                                      std::size_t more) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < problems.size() && i < ProblemsKept; ++i) lines.push_back(where + problems[i]);
    // Problems beyond the limit join those already counted: 25 problems with `more` at 3 give 20
    // lines and then "and 8 more problems".
    more += problems.size() > ProblemsKept ? problems.size() - ProblemsKept : 0;
    if (more > 0) lines.push_back(where + "and " + std::to_string(more) + " more problems");
    return lines;
}

} // namespace ombrix::files
