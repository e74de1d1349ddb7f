/*
 * Turns journal lines into words for a table or CSV, or passes them on whole as JSON. entries
 * parses the lines and keeps those that pass the filter, in their order; journalReport makes a row
 * of each, where a change has its settings and acknowledgements put into words and other events
 * show their stored result. Lines that do not parse to an object are dropped silently here;
 * tellUnreadable reports just the count it is given.
 */
#include "cli/journal_log.h"

#include "config/setting_table.h"

#include <nlohmann/json.hpp>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

using json = nlohmann::ordered_json;

// Strings come without the quotes dump would add. Null, which the callers pass for a missing key,
// gives an empty text, and the number 7 gives "7".
std::string text(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

bool passes(const json& entry, const LogFilter& filter) {
    // Times are compared as text, which follows time order as long as both are written in the same
    // ISO form. An entry without a time counts as earlier and is left out.
    if (filter.since && text(entry.value("time", json())) < *filter.since) return false;
    if (filter.mac && text(entry.value("mac", json())) != *filter.mac) return false;
    return true;
}

// "ip 10.51.1.10 -> 10.51.1.77; terminal_id 7 -> 16": what the request changed.
std::string changeWords(const json& entry) {
    const json before = entry.value("before", json());
    const json after = entry.value("after", json());
    std::string words;
    for (const auto& row : config::SettingRows) {
        const char* key = row.key;
        const std::string was = before.is_object() ? text(before.value(key, json())) : "?";
        const std::string will = after.is_object() ? text(after.value(key, json())) : "?";
        if (was == will) continue;
        words += (words.empty() ? "" : "; ") + std::string(key) + " " + was + " -> " + will;
    }
    return words.empty() ? "(the same settings again)" : words;
}

std::string ackWords(const json& entry) {
    const json acks = entry.value("acknowledgements", json::object());
    const auto successes = acks.value("success", 0);
    const auto failures = acks.value("failure", 0);
    // One failure outweighs the successes: 2 successes and 1 failure read "refused".
    std::string words = failures > 0 ? "refused" : successes > 0 ? "acknowledged" : "no acknowledgement";
    const std::string error = text(entry.value("error", json()));
    return error.empty() ? words : words + " (sending stopped early: " + error + ")";
}

std::vector<json> entries(const std::vector<std::string>& lines, const LogFilter& filter) {
    std::vector<json> kept;
    for (const auto& line : lines) {
        // With exceptions off, a malformed line gives a discarded value, which is no object. The
        // object test must come before passes, since value throws on other types.
        json entry = json::parse(line, nullptr, false);
        if (entry.is_object() && passes(entry, filter)) kept.push_back(std::move(entry));
    }
    return kept;
}

} // namespace

void tellUnreadable(Environment& env, const journal::JournalReading& reading) {
    if (reading.unreadable == 0) return;
    env.err << "ombrix: " << reading.unreadable << (reading.unreadable == 1 ? " entry" : " entries")
            << " of the journal could not be read (torn, malformed or too large) and "
            << (reading.unreadable == 1 ? "is" : "are") << " left out\n";
}

Report journalReport(const std::vector<std::string>& lines, const LogFilter& filter) {
    Report report;
    report.columns = {"time", "front", "event", "mac", "model", "change", "result", "sent_from"};
    for (const json& entry : entries(lines, filter)) {
        const bool change = text(entry.value("event", json())) == "change";
        std::string sentFrom;
        for (const auto& address : entry.value("sent_from", json::array())) {
            sentFrom += (sentFrom.empty() ? "" : ", ") + text(address);
        }
        report.rows.push_back(
            {textCell(text(entry.value("time", json()))), textCell(text(entry.value("front", json()))),
             textCell(text(entry.value("event", json()))), textCell(text(entry.value("mac", json()))),
             textCell(text(entry.value("model", json()))), textCell(change ? changeWords(entry) : std::string()),
             textCell(change ? ackWords(entry) : text(entry.value("result", json()))), textCell(sentFrom)});
        // An empty list keeps warnings as long as rows, so that one index serves both.
        report.warnings.emplace_back();
    }
    return report;
}

void writeJournal(std::ostream& out, const std::vector<std::string>& lines, const LogFilter& filter, Format format) {
    if (format != Format::Json) {
        writeReport(out, journalReport(lines, filter), format);
        return;
    }
    json all = json::array();
    for (auto& entry : entries(lines, filter)) all.push_back(std::move(entry));
    // replace writes U+FFFD for invalid UTF-8, where the default handler would throw and no output
    // would appear.
    out << all.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

} // namespace ombrix::cli
