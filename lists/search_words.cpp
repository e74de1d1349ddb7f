/*
 * Puts a search's progress, its troubles and an empty result into words. The functions share no
 * state: each builds its text from the arguments alone.
 */
#include "lists/search_words.h"

#include "lists/inventory_report.h"
#include "lists/shown_text.h"

namespace ombrix::lists {

std::string searchProgressText(const session::SearchProgress& p) {
    const std::string where = " from " + joined(p.from) + (p.from.size() > 1 ? " at once" : "");
    // Host 0 means that no single host is being swept, so only the addresses searched from are
    // named.
    if (p.host == 0) return "searching" + where;
    return "sweeping " + p.target.substr(0, p.target.size() - 1) + std::to_string(p.host) + where + ", host " +
           std::to_string(p.host) + " of 255";
}

std::vector<std::string> searchTroubleLines(const session::Inventory& inventory) {
    std::vector<std::string> lines;
    for (const auto& error : inventory.errors) lines.push_back(oneLine(error));
    // The lines below speak of answers that are listed or missing, so a search that failed as a
    // whole gives its errors alone.
    if (inventory.failed()) return lines;
    for (const auto& failure : inventory.failedAddresses) {
        lines.push_back("the search from " + failure.address + " failed (" + oneLine(failure.error) +
                        "); the answers to the other addresses are listed");
    }
    if (inventory.lost > 0) {
        lines.push_back(std::to_string(inventory.lost) +
                        " answers were lost to a full receive buffer; searched once more and merged");
    }
    if (inventory.incomplete()) {
        // Relies on incomplete() being true only when lostOnRepeat holds a value.
        lines.push_back("the repeated search lost " + std::to_string(*inventory.lostOnRepeat) +
                        " answers too; terminals may be missing");
    }
    return lines;
}

std::vector<std::string> nothingAnsweredLines(const std::string& what, const std::vector<std::string>& from,
                                              bool choiceGiven) {
    // With no address to search from, no search took place, so the text about blocked answers
    // would mislead; one line gives the reason instead.
    if (from.empty()) {
        return {choiceGiven ? "--from and --skip leave no usable IPv4 address, so nothing was searched (ombrix "
                              "interfaces shows why)"
                            : "this PC has no usable IPv4 address, so nothing was searched"};
    }
    return {what + " the search from " + joined(from), BlockedAnswersText};
}

} // namespace ombrix::lists
