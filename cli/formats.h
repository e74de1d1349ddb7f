#pragma once
// The three ways the command line writes rows: aligned text for a person, CSV with a header row,
// JSON. Terminals' texts are 8-bit; they are written as UTF-8.
#include <ostream>
#include <string>
#include <vector>

namespace ombrix::cli {

enum class Format { Table, Csv, Json };

// Each byte as the character of the same number (Latin-1), in UTF-8.
std::string utf8FromBytes(const std::string& bytes);

// A result set: named columns, rows of texts, and per row a list of warnings (may be empty).
struct Report {
    std::vector<std::string> columns; // also the JSON keys
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<std::string>> warnings;
    std::vector<std::string> numericColumns; // written as numbers in JSON
};

void writeReport(std::ostream& out, const Report& report, Format format);

} // namespace ombrix::cli
