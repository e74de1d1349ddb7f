#include "presenter/undo_offer.h"

#include "lists/change_lines.h"
#include "lists/shown_text.h"
#include "lists/undo_words.h"
#include "protocol/mac_address.h"

namespace ombrix::presenter {

session::UndoChoice undoChoiceOf(const protocol::MacAddress& mac) {
    // Not strict: a window's Alter does not refuse advice either; the advice is shown in the box.
    return {std::nullopt, mac, 1, false};
}

UndoQuestion undoQuestion(const session::UndoOffer& offer, const protocol::MacAddress& mac) {
    UndoQuestion words;
    if (offer.nothingToUndo()) {
        words.refusal = {lists::nothingToUndoText(true, false)};
        return words;
    }
    if (!offer.listed) return words;
    // One terminal: back already is nothing to send, said as the reason.
    if (!offer.undo.alreadyBefore.empty()) {
        words.refusal = {lists::alreadyBeforeText(mac)};
        return words;
    }
    words.plan = offer.plan;
    words.refusal = lists::undoRefusalLines(offer.undo, offer.plan, lists::Audience::Window);
    if (!words.refusal.empty() || offer.plan.changes.empty()) return words;
    const auto& change = offer.plan.changes.front();
    words.question.push_back("Put back the settings the change of " + lists::visible(offer.chosen.changes.back().time) +
                             " replaced? This is sent to " + protocol::macText(mac) + ":");
    for (const auto& line : lists::planLines(offer.plan)) words.question.push_back(line);
    for (const auto& line : lists::adviceLines("", change, lists::Audience::Window)) words.question.push_back(line);
    return words;
}

} // namespace ombrix::presenter
