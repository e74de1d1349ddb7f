/*
 * Words a search while it runs and after it has ended. searchTroubleLines gathers errors, failed
 * addresses and, through lostAnswerLines, the lost answers. When a named terminal stays silent,
 * silentNamedLines adds the guess of likelyMeant, and it returns nothing when no terminal answered
 * at all, which is the case nothingAnsweredLines words.
 */
#include "words/search_words.h"

#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"

namespace ombrix::words {

std::string searchProgressText(const session::SearchProgress& p) {
    const std::string where = " from " + text::joined(p.from) + (p.from.size() > 1 ? " at once" : "");
    // A sweep's target is its subnet's x.y.z.0; any other target is the one host asked.
    const bool oneHost = !p.target.empty() && !p.target.ends_with(".0");
    if (p.host == 0) {
        std::string text = "searching";
        if (oneHost) text.append(" ").append(text::bytesText(p.target));
        return text.append(where);
    }
    return "sweeping " + p.target.substr(0, p.target.size() - 1) + std::to_string(p.host) + where + ", host " +
           std::to_string(p.host) + " of 255";
}

std::vector<std::string> searchTroubleLines(const session::Inventory& inventory) {
    std::vector<std::string> lines;
    for (const auto& error : inventory.errors) lines.push_back(text::oneLine(error));
    // When the search failed as a whole, the errors are all there is to tell; the lines below say
    // that other answers are listed, which would then be untrue.
    if (inventory.failed()) return lines;
    for (const auto& failure : inventory.failedAddresses) {
        lines.push_back("the search from " + failure.address + " failed (" + text::oneLine(failure.error) +
                        "); the answers to the other addresses are listed");
    }
    for (auto& line : lostAnswerLines(inventory)) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> lostAnswerLines(const session::Inventory& inventory) {
    std::vector<std::string> lines;
    if (inventory.lost > 0) {
        lines.push_back(std::to_string(inventory.lost) +
                        " answers were lost to a full receive buffer; searched once more and merged");
    }
    // incomplete() has to imply that lostOnRepeat holds a value, as it is dereferenced here.
    if (inventory.incomplete()) {
        lines.push_back("the repeated search lost " + std::to_string(*inventory.lostOnRepeat) +
                        " answers too; terminals may be missing");
    }
    return lines;
}

namespace {

// Whether two MAC texts differ in one character, or in two neighbours swapped.
bool oneSlipApart(const std::string& a, const std::string& b) {
    // Texts of different length are no slip, and the check keeps the index into `b` in range.
    if (a.size() != b.size()) return false;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Collects the positions that differ. None at all, the same MAC, is not a slip either.
        if (a[i] != b[i]) at.push_back(i);
    }
    if (at.size() == 1) return true;
    // "0E" against "E0" differs at two adjacent positions with the characters crossed, so it
    // counts. Digits swapped across the space between two bytes are not adjacent and do not.
    return at.size() == 2 && at[1] == at[0] + 1 && a[at[0]] == b[at[1]] && a[at[1]] == b[at[0]];
}

} // namespace

std::optional<protocol::MacAddress> likelyMeant(const protocol::MacAddress& named,
                                                const session::Inventory& inventory) {
    const std::string typed = protocol::macText(named);
    std::optional<protocol::MacAddress> meant;
    for (const auto& terminal : inventory.terminals) {
        if (!oneSlipApart(typed, protocol::macText(terminal.record().mac))) continue;
        if (meant) return std::nullopt; // two as close: no guess
        meant = terminal.record().mac;
    }
    return meant;
}

std::vector<std::string> silentNamedLines(const protocol::MacAddress& named, const session::Inventory& inventory,
                                          const std::vector<std::string>& from) {
    const std::size_t answered = inventory.terminals.size();
    if (answered == 0) return {};
    std::string line = protocol::macText(named) + " did not answer; " + std::to_string(answered) +
                       (answered == 1 ? " terminal" : " terminals") + " answered the search from " + text::joined(from);
    // The guess is added to the same line, so the result is one line with or without it.
    if (const auto meant = likelyMeant(named, inventory)) line += "; did you mean " + protocol::macText(*meant) + "?";
    return {line};
}

std::vector<std::string> nothingAnsweredLines(const std::string& what, const std::vector<std::string>& from,
                                              bool choiceGiven) {
    // With no address to search from, `what` is left out: nothing was asked, so silence says
    // nothing about a terminal.
    if (from.empty()) {
        return {choiceGiven ? "--from and --skip leave no usable IPv4 address, so nothing was searched (ombrix "
                              "interfaces shows why)"
                            : "this PC has no usable IPv4 address, so nothing was searched"};
    }
    return {what + " the search from " + text::joined(from), BlockedAnswersText};
}

} // namespace ombrix::words
