#include "presenter/undo_offer.h"

#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/change_lines.h"
#include "words/plan_words.h"
#include "words/undo_words.h"

namespace ombrix::presenter {

session::UndoChoice undoChoiceOf(const protocol::MacAddress& mac) {
    // Not strict: a window's Alter does not refuse advice either; the advice is shown in the box.
    return {std::nullopt, mac, 1, false};
}

UndoQuestion undoQuestion(const session::UndoOffer& offer, const protocol::MacAddress& mac) {
    UndoQuestion words;
    if (offer.nothingToUndo()) {
        words.refusal = {words::nothingToUndoText(true, false)};
        return words;
    }
    if (!offer.listed) return words;
    // One terminal: back already is nothing to send, said as the reason.
    if (!offer.undo.alreadyBefore.empty()) {
        words.refusal = {words::alreadyBeforeText(mac)};
        return words;
    }
    words.plan = offer.plan;
    words.refusal = words::undoRefusalLines(offer.undo, offer.plan, words::Audience::Window);
    if (!words.refusal.empty() || offer.plan.changes.empty()) return words;
    const auto& change = offer.plan.changes.front();
    words.question.push_back("Put back the settings the change of " + text::visible(offer.chosen.changes.back().time) +
                             " replaced? This is sent to " + protocol::macText(mac) + ":");
    for (const auto& line : words::planLines(offer.plan)) words.question.push_back(line);
    for (const auto& line : words::adviceLines("", change, words::Audience::Window)) words.question.push_back(line);
    return words;
}

} // namespace ombrix::presenter
