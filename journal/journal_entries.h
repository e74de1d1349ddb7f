#pragma once
// The journal's entries read back for `ombrix log` and the handover report: each line that is a
// JSON object, filtered by time and MAC, with its fields typed. Words for them are the front's.
#include "protocol/mac_address.h"
#include "protocol/requests.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::journal {

// A change as the journal has it, for an undo.
struct JournalledChange {
    std::string time;
    protocol::MacAddress mac{};
    std::optional<protocol::ConfigSettings> before; // nullopt: the terminal was not listed when it was changed
    std::optional<protocol::ConfigSettings> after;  // what the request carried
};

struct JournalFilter {
    std::optional<std::string> since; // an ISO date or time: entries at or after it
    std::optional<std::string> mac;   // the table's form
};

// One setting a request changed (or "?" on the side an entry lacks).
struct SettingChange {
    std::string key;
    std::string before;
    std::string after;
};

struct JournalEntry {
    std::string line; // the entry as written
    std::string time, front, event, mac, model;
    std::string job;                    // a change entry: the change job it belongs to; empty for a change of its own
    std::vector<SettingChange> changes; // a change entry's settings whose values differ
    std::uint64_t successes = 0;        // acknowledgements of a change entry
    std::uint64_t failures = 0;
    std::string error;  // a change entry: why sending stopped early
    std::string result; // a verification entry's result
    std::vector<std::string> sentFrom;
    std::vector<std::string> undoes; // an undo's entries, by time
    // A replacement: the door's terminal before (the table's MAC form, as written) and the door.
    std::string replacedMac, replacedDoor;
    // A change entry's settings, read back to their values; nullopt when the side is missing
    // (the terminal was not listed) or unreadable.
    std::optional<protocol::ConfigSettings> before, after;
    bool isChange() const { return event == "change"; }
};

// A filter's start as the user gives it: a UTC date (2026-12-15), or a date and time to the
// minute or second (2026-12-15T09:30, 2026-12-15T09:30:15), a trailing Z allowed; each part in
// its range, the day one its month has. The form the filter compares with the entries' times, or
// nullopt for anything else ("yesterday", 2026-13-45, 1).
std::optional<std::string> readSince(std::string_view text);

// The entries among the lines (oldest first) that pass the filter.
std::vector<JournalEntry> journalEntries(const std::vector<std::string>& lines, const JournalFilter& filter);

// The changes the lines hold that an undo may put back, oldest first: sent, not undos themselves
// (an undo names the entries it puts back), and not put back by an undo already. An entry whose
// MAC cannot be read is never one: it is counted in `unreadable`. Without a time in the filter only
// the newest `last` are taken (0: all of them).
struct UndoableChanges {
    std::vector<JournalledChange> changes;
    std::size_t unreadable = 0;
    std::string front; // lastChangeJob: the front that sent the job ("ombrix apply")
};
UndoableChanges undoableChanges(const std::vector<std::string>& lines, const JournalFilter& filter,
                                std::size_t last = 0);

// The newest change an undo may put back and every other its job made that an undo may still put
// back: the whole `apply` or `assign` of several terminals. An entry without a job (a window's
// Alter, or written before jobs were journalled) is a job of its own.
UndoableChanges lastChangeJob(const std::vector<std::string>& lines);

// The entries whole, as one indented JSON array.
void writeEntriesJson(std::ostream& out, const std::vector<JournalEntry>& entries);

} // namespace ombrix::journal
