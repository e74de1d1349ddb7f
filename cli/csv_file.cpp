/*
 * Splits CSV text into records in one pass over its characters. The separator is picked from the
 * first line; readCsv then adds characters to the current record's last field and closes the
 * record at a line end outside quotes, dropping blank ones. A quote still open at the end of the
 * text becomes a problem in the result, beside the records read before it.
 */
#include "cli/csv_file.h"

namespace ombrix::cli {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(const CsvRecord& record) { return record.fields.size() == 1 && record.fields.front().empty(); }

// A semicolon when the first line has more of them than commas, outside quotes.
char separatorOf(std::string_view text) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        commas += c == ',';
        semicolons += c == ';';
    }
    return semicolons > commas ? ';' : ',';
}

} // namespace

CsvText readCsv(std::string_view text) {
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    const char separator = separatorOf(text);
    CsvText csv;
    int line = 1;
    CsvRecord record{line, {std::string()}};
    bool quoted = false;
    bool wasQuoted = false; // the field began with a quote
    auto endRecord = [&] {
        if (!isBlank(record)) csv.records.push_back(std::move(record));
        record = CsvRecord{line, {std::string()}};
        wasQuoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i; // CRLF is one line end
        if (quoted) {
            // A doubled quote stands for one: "a""b" gives a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                record.fields.back() += lineEnd ? '\n' : c;
                if (lineEnd) ++line;
            }
        } else if (c == '"' && record.fields.back().empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            record.fields.emplace_back();
            wasQuoted = false;
        } else if (lineEnd) {
            // Counted before endRecord, which stamps the next record with the line it starts on.
            ++line;
            endRecord();
        } else {
            record.fields.back() += c;
        }
    }
    if (quoted) {
        // Names the line where the record began; the unfinished record itself is left out.
        csv.problems.push_back("line " + std::to_string(record.line) + ": a quoted field is not closed");
        return csv;
    }
    // Closes a last line without a line end; after one with it, the record is blank and dropped.
    endRecord();
    return csv;
}

} // namespace ombrix::cli
