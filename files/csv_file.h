#pragma once
// Reading a CSV file as spreadsheets and editors write it: a UTF-8 byte-order mark is skipped,
// fields are separated by commas or, as spreadsheets write in many locales, by semicolons (the
// header line tells which), a line ends with LF, CRLF or a lone CR, a field may be quoted (""
// is a quote inside it, and a quoted field may hold separators and line ends, kept as written
// except that a file whose lines end with CRLF has its quoted CRLFs read as the LFs they were),
// blank lines and lines of separators only are skipped. Pure: text in, records out, each with the
// line it starts on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::files {

// A file larger than this is refused before it is read whole.
inline constexpr std::size_t MaxCsvBytes = 1 << 20;

// Where a field stands in the text read: from its first byte (its opening quote, when quoted) to
// the byte after its last (its closing quote), counted from the text's start, mark included. An
// edit of one cell puts its bytes there and leaves every other byte of the file as it was.
struct FieldSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
    std::vector<FieldSpan> spans; // one per field
};

struct CsvText {
    std::vector<CsvRecord> records; // the header first, when there is one
    std::vector<std::string> problems;
};

CsvText readCsv(std::string_view text);

} // namespace ombrix::files
