/*
 * Builds an undo offer in stages, each needing the one before: read the journal, choose changes,
 * search, plan the undo, plan the batch. A null journal reads as an empty one.
 */
#include "session/undo_offer.h"

#include "protocol/mac_address.h"

namespace ombrix::session {

UndoOffer offerUndo(const journal::ChangeJournal* journal, const UndoChoice& choice, const SearchAfresh& search) {
    UndoOffer offer;
    const journal::JournalReading reading = journal ? journal->read() : journal::JournalReading{};
    offer.unreadableEntries = reading.unreadable;
    const journal::JournalFilter filter{choice.since,
                                        choice.mac ? std::optional(protocol::macText(*choice.mac)) : std::nullopt};
    offer.chosen = choice.wholeJob() ? journal::lastChangeJob(reading.lines)
                                     : journal::undoableChanges(reading.lines, filter, choice.last.value_or(1));
    // Returning here spares a search that could change nothing.
    if (offer.nothingToUndo()) return offer;
    offer.listed = search();
    // With `listed` empty, mayBeSent() is false, and both planners below dereference it.
    if (!offer.listed) return offer;
    offer.undo = planUndo(offer.chosen.changes, *offer.listed);
    offer.plan = planBatch(offer.undo.entries, *offer.listed, {false, choice.strict, choice.wholeJob()});
    return offer;
}

} // namespace ombrix::session
