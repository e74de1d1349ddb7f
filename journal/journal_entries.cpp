/*
 * Turns the journal's JSON lines into typed entries and works out which recorded changes can still
 * be put back. Each line is parsed, filtered on its raw fields and then converted, keeping the
 * order of the input, oldest first. The undo queries go through the lines twice: once unfiltered
 * to learn what earlier undos covered, once filtered for the candidates. No state is kept between
 * calls, so results are as current as the lines passed in.
 */
#include "journal/journal_entries.h"

#include "config/setting_table.h"
#include "journal/file_journal.h"
#include "protocol/mac_address.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>

namespace ombrix::journal {
namespace {

using json = nlohmann::ordered_json;

// Numbers come back as their JSON text, so 4370 and "4370" compare equal; null becomes the empty
// string.
std::string text(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

// The entry must be an object, since value() throws on other kinds; a missing key reads as empty.
std::string field(const json& entry, const char* key) { return text(entry.value(key, json())); }

bool passes(const json& entry, const JournalFilter& filter) {
    // Times compare as text: "2024-05-01T00:00:00Z" is not less than "2024-05-01", so a bare date
    // keeps that whole day. An entry without a time is dropped.
    if (filter.since && field(entry, "time") < *filter.since) return false;
    if (filter.mac && field(entry, "mac") != *filter.mac) return false;
    return true;
}

// When the terminal was not listed before the change, "before" is null and each old value reads
// "?", so every setting with a recorded new value shows as changed.
std::vector<SettingChange> changesIn(const json& entry) {
    const json before = entry.value("before", json());
    const json after = entry.value("after", json());
    std::vector<SettingChange> changes;
    for (const auto& row : config::SettingRows) {
        const std::string was = before.is_object() ? text(before.value(row.key, json())) : "?";
        const std::string will = after.is_object() ? text(after.value(row.key, json())) : "?";
        if (was != will) changes.push_back({row.key, was, will});
    }
    return changes;
}

std::uint64_t count(const json& value) { return value.is_number_unsigned() ? value.get<std::uint64_t>() : 0; }

JournalEntry typed(const json& entry, std::string line) {
    JournalEntry typed;
    // Must be filled before the settings are read below, because settingsInEntry parses this
    // stored line again.
    typed.line = std::move(line);
    typed.time = field(entry, "time");
    typed.front = field(entry, "front");
    typed.event = field(entry, "event");
    typed.mac = field(entry, "mac");
    typed.model = field(entry, "model");
    typed.result = field(entry, "result");
    typed.error = field(entry, "error");
    typed.job = field(entry, "job");
    if (typed.isChange()) {
        typed.changes = changesIn(entry);
        typed.before = settingsInEntry(typed.line, "before");
        typed.after = settingsInEntry(typed.line, "after");
        const json acks = entry.value("acknowledgements", json::object());
        if (acks.is_object()) {
            typed.successes = count(acks.value("success", json()));
            typed.failures = count(acks.value("failure", json()));
        }
    }
    const json replaces = entry.value("replaces", json::object());
    if (replaces.is_object()) {
        typed.replacedMac = field(replaces, "mac");
        typed.replacedDoor = field(replaces, "door");
    }
    const json undoes = entry.value("undoes", json::array());
    if (undoes.is_array()) {
        for (const auto& time : undoes) typed.undoes.push_back(text(time));
    }
    const json sentFrom = entry.value("sent_from", json::array());
    if (sentFrom.is_array()) {
        for (const auto& address : sentFrom) typed.sentFrom.push_back(text(address));
    }
    return typed;
}

// The number of `digits` decimal digits at `at`, or -1.
int digitsAt(std::string_view text, std::size_t at, std::size_t digits) {
    // Checked first so that the loop never indexes past the end.
    if (at + digits > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

// Accepts a date, a date with minutes or one with seconds (10, 16 or 19 characters). The Z has to
// go: in "T08:30Z" it would sort after the colon of "T08:30:15Z", and that later entry would be
// filtered out.
std::optional<std::string> readSince(std::string_view text) {
    if (text.ends_with('Z')) text.remove_suffix(1); // UTC either way; the entries' Z sorts after digits
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days the calendar lacks, such as 2023-02-29.
    if (!date.ok()) return std::nullopt;
    if (text.size() > 10) {
        const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
        if (text[10] != 'T' || text[13] != ':' || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
            return std::nullopt;
        }
        if (text.size() == 19) {
            const int second = digitsAt(text, 17, 2);
            if (text[16] != ':' || second < 0 || second > 59) return std::nullopt;
        }
    }
    return std::string(text);
}

std::vector<JournalEntry> journalEntries(const std::vector<std::string>& lines, const JournalFilter& filter) {
    std::vector<JournalEntry> kept;
    for (const auto& line : lines) {
        // With exceptions off, a broken line parses to a discarded value, which is not an object
        // and is skipped.
        const json entry = json::parse(line, nullptr, false);
        if (entry.is_object() && passes(entry, filter)) kept.push_back(typed(entry, line));
    }
    return kept;
}

void writeEntriesJson(std::ostream& out, const std::vector<JournalEntry>& entries) {
    json all = json::array();
    // Parsed from the original line, so keys that JournalEntry does not hold are written too, in
    // their recorded order.
    for (const auto& entry : entries) all.push_back(json::parse(entry.line, nullptr, false));
    out << all.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

namespace {

// The changes an undo may put back, oldest first, each with its entry and its MAC read; `unreadable`
// counts those whose MAC cannot be read.
struct UndoableEntry {
    JournalEntry entry;
    protocol::MacAddress mac;
};
std::vector<UndoableEntry> undoableEntries(const std::vector<std::string>& lines, const JournalFilter& filter,
                                           std::size_t& unreadable) {
    // Keyed by MAC and time together, as entries of different terminals can share a time.
    // Collected without the filter, so an undo outside the filter still rules out the change it
    // put back.
    std::set<std::pair<std::string, std::string>> undone;
    for (const auto& entry : journalEntries(lines, {})) {
        for (const auto& time : entry.undoes) undone.emplace(entry.mac, time);
    }
    std::vector<UndoableEntry> undoable;
    for (auto& entry : journalEntries(lines, filter)) {
        // Undos are not themselves undoable, and a request with no sending address never left.
        if (!entry.isChange() || !entry.undoes.empty() || entry.sentFrom.empty()) continue;
        if (undone.count({entry.mac, entry.time})) continue;
        const auto mac = protocol::parseMac(entry.mac);
        if (!mac) {
            ++unreadable;
            continue;
        }
        undoable.push_back({std::move(entry), *mac});
    }
    return undoable;
}

JournalledChange changeOf(const UndoableEntry& undoable) {
    return {undoable.entry.time, undoable.mac, undoable.entry.before, undoable.entry.after};
}

} // namespace

UndoableChanges undoableChanges(const std::vector<std::string>& lines, const JournalFilter& filter, std::size_t last) {
    UndoableChanges undoable;
    for (const auto& entry : undoableEntries(lines, filter, undoable.unreadable)) {
        undoable.changes.push_back(changeOf(entry));
    }
    auto& changes = undoable.changes;
    // Keeps the newest: with five changes and `last` 2, the first three go. A `since` filter
    // overrides `last`, and 0 means no limit.
    if (!filter.since && last > 0 && changes.size() > last) changes.erase(changes.begin(), changes.end() - last);
    return undoable;
}

UndoableChanges lastChangeJob(const std::vector<std::string>& lines) {
    UndoableChanges undoable;
    const auto entries = undoableEntries(lines, {}, undoable.unreadable);
    if (entries.empty()) return undoable;
    const JournalEntry& newest = entries.back().entry;
    undoable.front = newest.front;
    for (const auto& each : entries) {
        // An empty job marks a change of its own, so the newest entry is matched by address;
        // comparing empty jobs would lump unrelated changes together. Changes already undone are
        // absent, so once a job is fully undone the next call finds an earlier one.
        const bool ofTheJob = newest.job.empty() ? &each == &entries.back() : each.entry.job == newest.job;
        if (ofTheJob) undoable.changes.push_back(changeOf(each));
    }
    return undoable;
}

} // namespace ombrix::journal
