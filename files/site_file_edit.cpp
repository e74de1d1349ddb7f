/*
 * Swaps one terminal's MAC, and its model if given, in the bytes of a site file and stores the
 * result with a backup. replaceDoorMac() works in memory: it parses the file for field positions,
 * finds the single row holding the old MAC, and splices new cells into a copy at those positions.
 * writeSiteFileEdit() takes the original and the edited bytes and goes ahead only if the file on
 * disk still equals the original, so the caller has to keep the bytes it read until the write.
 */
#include "files/site_file_edit.h"

#include "config/setting_table.h"
#include "files/csv_file.h"
#include "files/formats.h"
#include "files/input_file.h"
#include "files/replaced_file.h"
#include "files/site_doors.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"

#include <algorithm>
#include <cctype>

namespace ombrix::files {
namespace {

// The new MAC in the form the old cell wrote: its separator (":", "-", " " or none) and its case.
std::string macInTheFormOf(std::string_view old, const protocol::MacAddress& mac) {
    // Zero means no separator; otherwise the first character that is no hex digit is used between
    // all bytes.
    char separator = 0;
    for (const char c : old) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            separator = c;
            break;
        }
    }
    // Lower case needs a letter from a to f and none from A to F, so 00:11:22:33:44:55, which has
    // no letters, and a mixed-case MAC both give upper case.
    const bool lower = std::any_of(old.begin(), old.end(), [](char c) { return c >= 'a' && c <= 'f'; }) &&
                       std::none_of(old.begin(), old.end(), [](char c) { return c >= 'A' && c <= 'F'; });
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0 && separator) text += separator;
        text += digits[mac[i] >> 4];
        text += digits[mac[i] & 0x0F];
    }
    return text;
}

std::size_t columnNamed(const CsvRecord& header, std::string_view name) {
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        if (headerName(header.fields[c]) == name) return c;
    }
    // One past the last index stands for a name not found. Of two columns with the same name the
    // first is taken.
    return header.fields.size();
}

// The bytes from the start of the row's first field to the end of its last.
std::string rowBytes(std::string_view file, const CsvRecord& row) {
    return std::string(file.substr(row.spans.front().begin, row.spans.back().end - row.spans.front().begin));
}

} // namespace

std::optional<DoorRowEdit> replaceDoorMac(std::string_view file, const protocol::MacAddress& door,
                                          const protocol::MacAddress& replacement,
                                          const std::optional<std::string>& model, std::string& why) {
    // Read as the bytes it holds: a separator, quote and line end are the same byte in UTF-8 and
    // Latin-1, so every span points at the file's own bytes.
    const CsvText csv = readCsv(file);
    if (!csv.problems.empty()) {
        why = csv.problems.front();
        return std::nullopt;
    }
    if (csv.records.empty()) {
        why = "the file has no header";
        return std::nullopt;
    }
    const CsvRecord& header = csv.records.front();
    const std::size_t macColumn = columnNamed(header, "mac");
    const std::size_t modelColumn = columnNamed(header, "model");
    if (macColumn == header.fields.size()) {
        why = "the file has no mac column";
        return std::nullopt;
    }
    const CsvRecord* row = nullptr;
    for (auto r = csv.records.begin() + 1; r != csv.records.end(); ++r) {
        if (macColumn >= r->fields.size()) continue;
        // Compared as parsed values, not as text, so the old cell need not be written the way
        // macText() writes it.
        if (protocol::parseMac(text::withoutFormulaGuard(r->fields[macColumn])) != door) continue;
        // The search goes on after a match, since a second row with the same MAC leaves it open
        // which one to edit.
        if (row) {
            why = "lines " + std::to_string(row->line) + " and " + std::to_string(r->line) + " both name " +
                  protocol::macText(door);
            return std::nullopt;
        }
        row = &*r;
    }
    if (!row) {
        why = "no row names " + protocol::macText(door);
        return std::nullopt;
    }

    struct Replacement {
        FieldSpan span;
        std::string cell;
    };
    std::vector<Replacement> replacements;
    const FieldSpan macSpan = row->spans[macColumn];
    // The span starts at the opening quote where there is one, while the parsed field has lost it,
    // so the file's own bytes are asked.
    const bool macQuoted = file[macSpan.begin] == '"';
    replacements.push_back(
        {macSpan, csvCell(macInTheFormOf(text::withoutFormulaGuard(row->fields[macColumn]), replacement), macQuoted)});
    if (model && modelColumn < row->fields.size()) {
        // Written as the file's other texts are: UTF-8 unless the file is Latin-1.
        const std::string value = config::asUtf8(file) == file ? text::utf8FromBytes(*model) : *model;
        // An equal model adds no replacement, so that cell keeps its bytes, guard and quotes
        // included.
        if (text::withoutFormulaGuard(row->fields[modelColumn]) != value) {
            const FieldSpan span = row->spans[modelColumn];
            replacements.push_back({span, csvCell(text::formulaSafe(value), file[span.begin] == '"')});
        }
    }
    // Later cells are replaced first, so a change of length does not move the spans still to be
    // used. With a model at 0 to 4 and the MAC from 5, writing a 5-byte model first would push the
    // MAC to 6.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.span.begin > b.span.begin; });
    DoorRowEdit edit;
    edit.line = row->line;
    edit.before = rowBytes(file, *row);
    edit.bytes = std::string(file);
    std::string after = edit.before;
    const std::size_t rowBegin = row->spans.front().begin;
    for (const auto& r : replacements) {
        edit.bytes.replace(r.span.begin, r.span.end - r.span.begin, r.cell);
        // The row's text starts at 0, so the span is shifted: a cell at 45 in a row that begins at
        // 40 is at 5 here.
        after.replace(r.span.begin - rowBegin, r.span.end - r.span.begin, r.cell);
    }
    edit.after = std::move(after);
    return edit;
}

bool writeSiteFileEdit(const std::filesystem::path& path, const std::string& shown, const std::string& read,
                       const std::string& edited, std::string& why) {
    const auto now = readWholeFile(path, why);
    if (!now) return false;
    // Compared by content, so a file saved again with the same bytes still passes.
    if (*now != read) {
        why = shown + " changed since it was read; it is left as it is";
        return false;
    }
    std::filesystem::path backup = path;
    backup += ".bak";
    // Byte for byte: the file's own line ends, on every system.
    ReplacedFile old(backup, LineEnds::AsGiven);
    ReplacedFile site(path, LineEnds::AsGiven);
    if (!old.opened() || !site.opened()) {
        why = "cannot write beside " + shown;
        return false;
    }
    old.stream().write(read.data(), static_cast<std::streamsize>(read.size()));
    site.stream().write(edited.data(), static_cast<std::streamsize>(edited.size()));
    // The backup goes first: if the second rename fails, the site file still holds its old bytes
    // and the backup merely repeats them. An earlier backup of that name is replaced.
    return commitBoth(old, site, why);
}

} // namespace ombrix::files
