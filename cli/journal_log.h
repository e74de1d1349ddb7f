#pragma once
// `ombrix log` and the handover report: the journal's entries (read by journal/) in words.
#include "cli/options.h"
#include "journal/file_journal.h"
#include "journal/journal_entries.h"
#include "lists/formats.h"

#include <optional>
#include <string>
#include <vector>

namespace ombrix::cli {

// "ombrix: 3 entries of the journal could not be read ..." on standard error, when there were any.
void tellUnreadable(Environment& env, const journal::JournalReading& reading);

// Lines of the journal (JSON, oldest first) as a report: time, front, event, mac, model, change
// (the settings that changed, "before -> after"), result (the acknowledgements of a request, or a
// verification's words) and sent_from. JSON output keeps each entry whole.

lists::Report journalReport(const std::vector<std::string>& lines, const journal::JournalFilter& filter);
void writeJournal(std::ostream& out, const std::vector<std::string>& lines, const journal::JournalFilter& filter,
                  lists::Format format);

} // namespace ombrix::cli
