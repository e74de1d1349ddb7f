#pragma once
// `ombrix log`: the journal's entries as a report, filtered by time and MAC.
#include "cli/options.h"
#include "journal/file_journal.h"
#include "lists/formats.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::cli {

struct LogFilter {
    std::optional<std::string> since; // an ISO date or time: entries at or after it
    std::optional<std::string> mac;   // the table's form
};

// "ombrix: 3 entries of the journal could not be read ..." on standard error, when there were any.
void tellUnreadable(Environment& env, const journal::JournalReading& reading);

// Lines of the journal (JSON, oldest first) as a report: time, front, event, mac, model, change
// (the settings that changed, "before -> after"), result (the acknowledgements of a request, or a
// verification's words) and sent_from. JSON output keeps each entry whole.

lists::Report journalReport(const std::vector<std::string>& lines, const LogFilter& filter);
void writeJournal(std::ostream& out, const std::vector<std::string>& lines, const LogFilter& filter,
                  lists::Format format);

} // namespace ombrix::cli
