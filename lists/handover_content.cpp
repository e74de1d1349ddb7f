/*
 * Collects the content of a handover report from a finished search, the site's entries and the
 * journal's lines. handoverOf fills one Handover by passing its inputs to the report builders, and
 * gets its notes from searchNotes and its heading time from handoverTime. changesFileBeside stands
 * apart and only derives a path.
 */
#include "lists/handover_content.h"

#include "lists/inventory_report.h"
#include "lists/journal_report.h"
#include "lists/search_words.h"
#include "lists/version.h"

namespace ombrix::lists {

Handover handoverOf(const session::Inventory& inventory, const std::vector<session::BatchEntry>& site,
                    const std::vector<std::string>& journalLines, const std::string& since,
                    const HandoverOrigin& origin) {
    Handover handover;
    handover.site = origin.site;
    handover.writtenAt = handoverTime(origin.utcNow);
    handover.computer = origin.computer;
    handover.searchedFrom = origin.searchedFrom;
    handover.version = Version;
    handover.searchNotes = searchNotes(inventory);
    // The page is printed in landscape: the door list below has the locations.
    handover.terminals = inventoryReport(inventory, session::doorsOf(site), DoorShown::Name);
    handover.doors = doorList(site, inventory);
    handover.changesSince = since;
    handover.changes = journalReport(journalLines, {since, std::nullopt});
    return handover;
}

// The search's own lines, as sentences.
std::vector<std::string> searchNotes(const session::Inventory& inventory) {
    std::vector<std::string> notes;
    for (auto& line : lostAnswerLines(inventory)) {
        // Only an ASCII lower-case letter is raised, by its distance from 'a', so a line that
        // starts with a digit stays as it is and the locale plays no part.
        if (!line.empty() && line.front() >= 'a' && line.front() <= 'z')
            line.front() = static_cast<char>(line.front() - 'a' + 'A');
        notes.push_back(line + ".");
    }
    if (inventory.terminals.empty()) notes.push_back(std::string("No terminal answered: ") + BlockedAnswersText + ".");
    return notes;
}

// Cuts by position: characters 0 to 9 are the date, 11 to 15 the hour and minute. A text shorter
// than 11 characters makes the second substr throw std::out_of_range.
std::string handoverTime(const std::string& utcNow) {
    return utcNow.substr(0, 10) + " " + utcNow.substr(11, 5) + " UTC";
}

std::filesystem::path changesFileBeside(const std::filesystem::path& terminals) {
    std::filesystem::path changes = terminals;
    // Only the last part of the path changes, so the new file stays in the same folder.
    changes.replace_filename(terminals.stem().string() + "-changes" + terminals.extension().string());
    return changes;
}

} // namespace ombrix::lists
