/*
 * Turns journal lines into a table of text cells, or passes the selected entries on whole when
 * JSON is asked for. Both ways read the lines through the same filter, so the format does not
 * alter which entries are taken. Nothing is kept between calls.
 */
#include "words/journal_report.h"

#include "files/formats.h"
#include "files/report_writer.h"
#include "text/shown_text.h"

namespace ombrix::words {

using files::textCell;

namespace {

// "ip 10.51.1.10 -> 10.51.1.77; terminal_id 7 -> 16": what the request changed; for a
// replacement, which door's terminal the terminal took over first.
std::string changeText(const journal::JournalEntry& entry) {
    std::string words;
    for (const auto& change : entry.changes) {
        // The separator goes in front of every change but the first, so two changes read "ip A ->
        // B; terminal_id 7 -> 16".
        words += (words.empty() ? "" : "; ") + change.key + " " + change.before + " -> " + change.after;
    }
    if (words.empty()) words = "(the same settings again)";
    if (entry.replacedMac.empty()) return words;
    // "Main entrance: 00 0E C6 00 00 0A replaced by 02 00 00 00 01 01 (ip ...)": the replacement as one.
    const std::string door = entry.replacedDoor.empty() ? "" : entry.replacedDoor + ": ";
    return door + entry.replacedMac + " replaced by " + entry.mac + " (" + words + ")";
}

// One failure outweighs any number of successes: 3 successes and 1 failure read "refused", and
// only zero of both reads "no acknowledgement".
std::string acknowledgementText(const journal::JournalEntry& entry) {
    std::string words = entry.failures > 0 ? "refused" : entry.successes > 0 ? "acknowledged" : "no acknowledgement";
    return entry.error.empty() ? words : words + " (sending stopped early: " + entry.error + ")";
}

} // namespace

std::string unreadableEntriesText(std::size_t unreadable) {
    return std::to_string(unreadable) + (unreadable == 1 ? " entry" : " entries") +
           " of the journal could not be read (torn, malformed or too large) and " + (unreadable == 1 ? "is" : "are") +
           " left out";
}

files::Report journalReport(const std::vector<std::string>& lines, const journal::JournalFilter& filter) {
    files::Report report;
    report.columns = {"time", "front", "event", "mac", "model", "change", "result", "sent_from"};
    for (const auto& entry : journal::journalEntries(lines, filter)) {
        // The cells follow the order of the columns above; an entry that is no change leaves its
        // change cell empty and shows its own result.
        report.rows.push_back({textCell(entry.time), textCell(entry.front), textCell(entry.event), textCell(entry.mac),
                               textCell(entry.model), textCell(entry.isChange() ? changeText(entry) : std::string()),
                               textCell(entry.isChange() ? acknowledgementText(entry) : entry.result),
                               textCell(text::joined(entry.sentFrom))});
        // An empty warning for each row keeps warnings and rows at the same index.
        report.warnings.emplace_back();
    }
    return report;
}

void writeJournal(std::ostream& out, const std::vector<std::string>& lines, const journal::JournalFilter& filter,
                  files::Format format) {
    // JSON bypasses the report, whose cells hold worded summaries instead of the entry's separate
    // fields.
    if (format == files::Format::Json) {
        journal::writeEntriesJson(out, journal::journalEntries(lines, filter));
    } else {
        files::writeReport(out, journalReport(lines, filter), format);
    }
}

} // namespace ombrix::words
