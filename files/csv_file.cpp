#include "files/csv_file.h"

#include <algorithm>

namespace ombrix::files {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// An empty line, or separators only (what spreadsheets write for an empty row).
bool isBlank(const CsvRecord& record) {
    return std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
}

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

// Whether the first line ends with CRLF: the file was written on Windows through a text-mode
// stream (which writes every LF as CRLF, inside quotes too), or by a program that ends its rows so.
bool endsLinesWithCrlf(std::string_view text) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted || (text[i] != '\n' && text[i] != '\r')) continue;
        return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    }
    return false;
}

} // namespace

CsvText readCsv(std::string_view text) {
    const std::size_t mark = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    text.remove_prefix(mark);
    const char separator = separatorOf(text);
    // In such a file a CRLF inside quotes was an LF when written (a text's own CR LF was written
    // as CR CR LF); elsewhere every byte inside quotes is the cell's own.
    const bool crlfLines = endsLinesWithCrlf(text);
    CsvText csv;
    int line = 1;
    CsvRecord record{line, {std::string()}, {}};
    std::size_t fieldBegin = 0;
    bool quoted = false;
    bool wasQuoted = false; // the field began with a quote
    auto endField = [&](std::size_t end) {
        record.spans.push_back({mark + fieldBegin, mark + end});
        fieldBegin = end + 1;
    };
    auto endRecord = [&] {
        if (!isBlank(record)) csv.records.push_back(std::move(record));
        record = CsvRecord{line, {std::string()}, {}};
        wasQuoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        const bool lineEnd = c == '\n' || (c == '\r' && !crlf);
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else if (crlf && crlfLines) {
                continue; // its LF is the cell's
            } else {
                record.fields.back() += c;
                if (lineEnd) ++line;
            }
        } else if (crlf) {
            continue; // its LF ends the line
        } else if (c == '"' && record.fields.back().empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            endField(i);
            record.fields.emplace_back();
            wasQuoted = false;
        } else if (lineEnd) {
            ++line;
            endField(i > 0 && c == '\n' && text[i - 1] == '\r' ? i - 1 : i);
            fieldBegin = i + 1;
            endRecord();
        } else {
            record.fields.back() += c;
        }
    }
    if (quoted) {
        csv.problems.push_back("line " + std::to_string(record.line) + ": a quoted field is not closed");
        return csv;
    }
    endField(text.size());
    endRecord();
    return csv;
}

} // namespace ombrix::files
