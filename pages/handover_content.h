#pragma once
// What the handover report holds after a search (the page is pages/handover_page.h, the CSV pair
// the same reports): the terminals with the site's door names, the site's door list, what the
// search could not promise, and the journal's changes since a day.
#include "pages/handover_page.h"
#include "session/batch_plan.h"
#include "session/inventory.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ombrix::pages {

// Where and when the page is made, for its heading.
struct HandoverOrigin {
    std::string site; // its name; may be empty
    std::string computer;
    std::vector<std::string> searchedFrom;
    std::string utcNow; // "2026-12-15T09:30:15Z"
};

// The content of the page, with this build's version.
Handover handoverOf(const session::Inventory& inventory, const std::vector<session::BatchEntry>& site,
                    const std::vector<std::string>& journalLines, const std::string& since,
                    const HandoverOrigin& origin);

// Lost answers, a repeated search that lost some too, and nothing found, as sentences.
std::vector<std::string> searchNotes(const session::Inventory& inventory);

// "2026-12-15T09:30:15Z" -> "2026-12-15 09:30 UTC"
std::string handoverTime(const std::string& utcNow);

// Where the CSV pair keeps the changes: "site.csv" -> "site-changes.csv".
std::filesystem::path changesFileBeside(const std::filesystem::path& terminals);

} // namespace ombrix::pages
