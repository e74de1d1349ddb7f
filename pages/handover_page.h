#pragma once
// The handover report as one self-contained HTML page: no script, no outside resource (its style
// is inline), printable on A4 in landscape with the table headers repeated on every page. Every
// text is escaped for HTML here; the cells arrive as the reports hold them (UTF-8, control
// characters already shown visibly).
#include "files/formats.h"

#include <ostream>
#include <string>
#include <vector>

namespace ombrix::pages {

struct Handover {
    std::string site;      // may be empty
    std::string writtenAt; // "2026-12-15 09:30 UTC"
    std::string computer;
    std::vector<std::string> searchedFrom;
    std::vector<std::string> searchNotes; // lost answers, a repeated search, nothing found
    files::Report terminals;              // as `scan` reports them, warnings per row
    files::Report doors;                  // the site file's door list (words::doorList); none without
    std::string changesSince;             // the start of the changes listed
    files::Report changes;                // as `log` reports them
    std::string version;
};

// & < > " ' as character references.
std::string htmlEscaped(const std::string& text);

void writeHandoverPage(std::ostream& out, const Handover& handover);

} // namespace ombrix::pages
