/*
 * Gathers what the handover page shows, without writing any of it. handoverOf copies the origin's
 * facts, has the word builders make the terminal, door and change reports, and adds the notes from
 * searchNotes. The moment of writing comes in with the origin, so no clock is read here.
 */
#include "pages/handover_content.h"

#include "pages/version.h"
#include "words/inventory_report.h"
#include "words/journal_report.h"
#include "words/search_words.h"
#include "words/site_marks.h"

namespace ombrix::pages {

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
    handover.terminals = words::inventoryReport(inventory, session::doorsOf(site), words::DoorShown::Name);
    handover.doors = words::doorList(site, inventory);
    handover.changesSince = since;
    handover.changes = words::journalReport(journalLines, {since, std::nullopt});
    return handover;
}

// The search's own lines, as sentences.
std::vector<std::string> searchNotes(const session::Inventory& inventory) {
    std::vector<std::string> notes;
    for (auto& line : words::lostAnswerLines(inventory)) {
        // The range test guards the arithmetic below: only 'a' to 'z' can be shifted to a capital,
        // and an empty line has no front to look at.
        if (!line.empty() && line.front() >= 'a' && line.front() <= 'z')
            line.front() = static_cast<char>(line.front() - 'a' + 'A');
        notes.push_back(line + ".");
    }
    // Added after any notes on lost answers, so a search can have both kinds.
    if (inventory.terminals.empty())
        notes.push_back(std::string("No terminal answered: ") + words::BlockedAnswersText + ".");
    return notes;
}

// Works by fixed positions and does not parse: the 'T' at index 10 and everything from the seconds
// on are dropped. The text needs at least 11 characters, or substr throws.
std::string handoverTime(const std::string& utcNow) {
    return utcNow.substr(0, 10) + " " + utcNow.substr(11, 5) + " UTC";
}

std::filesystem::path changesFileBeside(const std::filesystem::path& terminals) {
    std::filesystem::path changes = terminals;
    // The extension is put back after the suffix, so the file type is kept; a name without an
    // extension just gains "-changes".
    changes.replace_filename(terminals.stem().string() + "-changes" + terminals.extension().string());
    return changes;
}

} // namespace ombrix::pages
