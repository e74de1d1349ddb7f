/*
 * Turns a Report into text for people and spreadsheets: rows of padded columns, or comma-separated
 * lines under a header. The table path first makes the cells' text visible, then measures and pads
 * the result, so the widths count what is printed. The CSV path guards a cell against being
 * evaluated as a formula, then quotes it where needed. Nothing is kept between calls.
 */
#include "files/formats.h"

#include "text/shown_text.h"

#include <algorithm>

namespace ombrix::files {
namespace {

// Quoted when it holds the separator of any common locale (comma, semicolon, tab), a quote or a
// line end, or begins or ends with a blank a reader could trim.
bool needsQuotes(const std::string& cell) {
    if (cell.find_first_of(",;\t\"\n\r") != std::string::npos) return true;
    return !cell.empty() && (cell.front() == ' ' || cell.back() == ' ');
}

std::string quoted(const std::string& text) {
    std::string cell = "\"";
    for (char c : text) {
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell + "\"";
}

std::string csvField(const std::string& text) {
    const std::string guarded = text::formulaSafe(text);
    // The quotes go around the guarded text, so the guard ends up inside the cell.
    return needsQuotes(text) ? quoted(guarded) : guarded;
}

// Characters on screen: a UTF-8 sequence counts once.
std::size_t width(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are left out: "é" is C3 A9, two
    // bytes, and counts as 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::vector<std::vector<std::string>> cellTexts(const Report& report) {
    std::vector<std::vector<std::string>> shown;
    for (const auto& row : report.rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(text::visible(cell.text));
        shown.push_back(std::move(cells));
    }
    return shown;
}

// Each row's cells padded to their column's widest, two blanks apart, no blank at a line's end.
std::vector<std::string> aligned(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size());
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string text;
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += row[c];
            // A cell 2 wide in a column 5 wide gets 5 - 2 + 2 = 5 blanks. The difference cannot
            // fall below zero, since the widths were taken from these same rows.
            if (c + 1 < row.size()) text += std::string(widths[c] - width(row[c]) + 2, ' ');
        }
        // An empty last cell leaves padding behind. For a line of blanks alone the search gives
        // npos, and npos + 1 wraps to 0, so the whole line is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        lines.push_back(std::move(text));
    }
    return lines;
}

} // namespace

std::vector<std::string> alignedLines(const Report& report) { return aligned(cellTexts(report)); }

void writeTable(std::ostream& out, const Report& report) {
    if (report.rows.empty()) return; // no header over nothing
    std::vector<std::vector<std::string>> rows = {report.columns};
    const auto shown = cellTexts(report);
    rows.insert(rows.end(), shown.begin(), shown.end());
    for (const auto& line : aligned(rows)) out << line << '\n';
    for (std::size_t r = 0; r < shown.size() && r < report.warnings.size(); ++r) {
        const std::string name = shown[r].empty() ? std::string() : shown[r][0];
        for (const auto& warning : report.warnings[r])
            out << "warning: " << name << ": " << text::visible(warning) << '\n';
    }
}

void writeCsv(std::ostream& out, const Report& report) {
    std::vector<std::string> header;
    for (const auto& column : report.columns) header.push_back(csvField(column));
    header.push_back("warnings");
    out << text::joined(header, ",") << '\n';
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        std::vector<std::string> fields;
        for (const auto& cell : report.rows[r]) fields.push_back(csvField(cell.text));
        // Written even when empty, so a row has one field more than its cells. Two warnings "a"
        // and "b" join to "a; b", whose semicolon gets the field quoted.
        fields.push_back(csvField(r < report.warnings.size() ? text::joined(report.warnings[r], "; ") : std::string()));
        out << text::joined(fields, ",") << '\n';
    }
}

std::string csvCell(const std::string& text, bool always) { return always || needsQuotes(text) ? quoted(text) : text; }

} // namespace ombrix::files
