#include "presenter/undo_offer.h"

#include "journal/journal_entries.h"
#include "lists/batch_file.h"
#include "lists/change_lines.h"
#include "lists/shown_text.h"
#include "lists/undo_words.h"
#include "protocol/mac_address.h"
#include "session/undo_plan.h"

namespace ombrix::presenter {

UndoOffer offerUndo(const std::vector<std::string>& journalLines, const protocol::MacAddress& mac,
                    const session::Inventory& listed) {
    UndoOffer offer;
    const auto undoable = journal::undoableChanges(journalLines, {std::nullopt, protocol::macText(mac)}, 1);
    if (undoable.changes.empty()) {
        offer.refusal = {lists::nothingToUndoText(true, false)};
        return offer;
    }
    const auto undo = session::planUndo(undoable.changes, listed);
    if (!undo.alreadyBefore.empty()) {
        offer.refusal = {lists::alreadyBeforeText(mac)};
        return offer;
    }
    // Not strict: a window's Alter does not refuse advice either; the advice is shown in the box.
    offer.plan = session::planBatch(undo.entries, listed, {false, false});
    offer.refusal = lists::undoRefusalLines(undo, offer.plan, lists::Reader::Window);
    if (!offer.refusal.empty() || offer.plan.changes.empty()) return offer;
    const auto& change = offer.plan.changes.front();
    offer.question.push_back("Put back the settings the change of " + lists::visible(undoable.changes.back().time) +
                             " replaced? This is sent to " + protocol::macText(mac) + ":");
    for (const auto& line : lists::planLines(offer.plan)) offer.question.push_back(line);
    for (const auto& line : lists::adviceLines("", change, lists::Reader::Window)) offer.question.push_back(line);
    return offer;
}

} // namespace ombrix::presenter
