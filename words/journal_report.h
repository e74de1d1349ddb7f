#pragma once
// The journal's entries (read by journal/) in words: `ombrix log`, the handover report and the
// windows' record of changes.
#include "files/formats.h"
#include "journal/journal_entries.h"

#include <string>
#include <vector>

namespace ombrix::words {

// "3 entries of the journal could not be read (torn, malformed or too large) and are left out"
std::string unreadableEntriesText(std::size_t unreadable);

// Lines of the journal (JSON, oldest first) as a report: time, front, event, mac, model, change
// (the settings that changed, "before -> after"), result (the acknowledgements of a request, or a
// verification's words) and sent_from. JSON output keeps each entry whole.
files::Report journalReport(const std::vector<std::string>& lines, const journal::JournalFilter& filter);
void writeJournal(std::ostream& out, const std::vector<std::string>& lines, const journal::JournalFilter& filter,
                  files::Format format);

} // namespace ombrix::words
