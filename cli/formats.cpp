/*
 * Writes a Report as an aligned table, CSV or JSON; writeReport picks the writer. The writers go
 * through the report by index, so rows and warnings must have the same length and a row must have
 * one cell per column. Warnings follow the table as lines of their own, and become a last column
 * in CSV and an array in JSON.
 */
#include "cli/formats.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ombrix::cli {
namespace {

std::string csvField(const std::string& text) {
    // Quotes a text just when it holds a comma, a quote or a line end, doubling the quotes inside:
    // 5" pipe becomes "5"" pipe".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string joined(const std::vector<std::string>& texts, const std::string& separator) {
    std::string all;
    for (const auto& text : texts) all += (all.empty() ? "" : separator) + text;
    return all;
}

// Characters on screen: a UTF-8 sequence counts once.
std::size_t width(const std::string& text) {
    // UTF-8 continuation bytes have 10 as their top bits and are skipped: é, bytes C3 A9, counts
    // 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void writeTable(std::ostream& out, const Report& report) {
    std::vector<std::size_t> widths;
    for (const auto& column : report.columns) widths.push_back(width(column));
    for (const auto& row : report.rows) {
        // Widths start from the headings and grow to the widest cell, so the unsigned padding
        // computed below can't go under zero.
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
            if (c + 1 < cells.size()) text += std::string(widths[c] - width(cells[c]) + 2, ' ');
        }
        out << text << '\n';
    };
    line(report.columns);
    for (const auto& row : report.rows) line(row);
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        for (const auto& warning : report.warnings[r])
            out << "warning: " << report.rows[r][0] << ": " << warning << '\n';
    }
}

void writeCsv(std::ostream& out, const Report& report) {
    std::vector<std::string> header = report.columns;
    header.push_back("warnings");
    for (auto& h : header) h = csvField(h);
    out << joined(header, ",") << "\r\n";
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        std::vector<std::string> fields;
        for (const auto& cell : report.rows[r]) fields.push_back(csvField(cell));
        // Joined before quoting, so a comma in one warning quotes the whole field and the warnings
        // stay one column.
        fields.push_back(csvField(joined(report.warnings[r], "; ")));
        out << joined(fields, ",") << "\r\n";
    }
}

void writeJson(std::ostream& out, const Report& report) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        nlohmann::ordered_json object;
        for (std::size_t c = 0; c < report.columns.size(); ++c) {
            const auto& key = report.columns[c];
            const auto& cell = report.rows[r][c];
            const bool numeric = std::find(report.numericColumns.begin(), report.numericColumns.end(), key) !=
                                 report.numericColumns.end();
            if (numeric && !cell.empty()) {
                // stol throws on a text that does not start with a number, so a numeric column may
                // hold just numbers and empty cells; an empty cell stays an empty string.
                object[key] = std::stol(cell);
            } else {
                object[key] = cell;
            }
        }
        object["warnings"] = report.warnings[r];
        all.push_back(std::move(object));
    }
    // dump throws on bytes that are not valid UTF-8, so texts must be converted before they enter
    // the report.
    out << all.dump(2) << '\n';
}

} // namespace

std::string utf8FromBytes(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // The two-byte form: E9 gives C3 (C0 | 3) and A9 (80 | 29), which is é.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

void writeReport(std::ostream& out, const Report& report, Format format) {
    switch (format) {
    case Format::Table: writeTable(out, report); return;
    case Format::Csv: writeCsv(out, report); return;
    case Format::Json: writeJson(out, report); return;
    }
}

} // namespace ombrix::cli
