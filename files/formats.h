#pragma once
// The three ways the command line writes rows: aligned text for a person, CSV with a header row,
// JSON. Cells hold UTF-8 (see shown_text.h for how terminals' bytes become that) or a number.
// No writer throws for what a cell holds: a report of requests already sent always gets out.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ombrix::files {

enum class Format { Table, Csv, Json };

struct Cell {
    std::string text;                   // UTF-8; for a number, its decimal form
    std::optional<std::int64_t> number; // written as a number in JSON
};

inline Cell textCell(std::string text) { return {std::move(text), std::nullopt}; }
inline Cell numberCell(std::int64_t value) { return {std::to_string(value), value}; }

// A result set: named columns (also the JSON keys), rows of cells, and per row its warnings.
struct Report {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
    std::vector<std::vector<std::string>> warnings;
};

// Table: control characters shown visibly, each warning under the rows as
// "warning: <first cell>: <text>". CSV: the header adds "warnings" (joined by "; "); cells a
// spreadsheet would evaluate are guarded. JSON (report_writer.h): an array of objects with a
// "warnings" array.
void writeTable(std::ostream& out, const Report& report);
void writeCsv(std::ostream& out, const Report& report);

// A CSV cell's text in quotes, a quote inside it doubled; `always` quotes it even where no reader
// needs the quotes (a cell that was quoted before). No formula guard: the caller's to add.
std::string csvCell(const std::string& text, bool always = false);

// The rows (not the header) as the table writes them, without the warnings: for lists inside
// other output.
std::vector<std::string> alignedLines(const Report& report);

} // namespace ombrix::files
