#pragma once
// An undo as every front offers it: the journal's changes the user names, checked against a search
// made for it, and the plan that puts them back, or why it may not (see undo_plan.h). The fronts
// word the offer, ask, and run its plan as the Undo change job.
#include "journal/change_journal.h"
#include "journal/journal_entries.h"
#include "session/batch_plan.h"
#include "session/search_afresh.h"
#include "session/undo_plan.h"

#include <optional>
#include <string>

namespace ombrix::session {

// What the user names: changes at or after a time, of one terminal, the last N; nothing named
// means the last change job whole (an `apply` or `assign` of several terminals).
struct UndoChoice {
    std::optional<std::string> since; // journal::readSince's form
    std::optional<protocol::MacAddress> mac;
    std::optional<std::size_t> last;
    bool strict = false; // refuse what is only advised against
    bool wholeJob() const { return !since && !mac && !last; }
};

struct UndoOffer {
    std::size_t unreadableEntries = 0; // lines of the journal that could not be read
    journal::UndoableChanges chosen;   // the changes named, oldest first
    std::optional<Inventory> listed;   // the search decided on; none when nothing was named or it failed
    UndoPlan undo;                     // what each terminal gets back, or why not
    BatchPlan plan;                    // what is sent
    bool nothingToUndo() const { return chosen.changes.empty(); }
    // The search ran and the plan may be sent (its changes may still be none).
    bool mayBeSent() const { return listed && undo.problems.empty() && plan.problems.empty(); }
};

// Searches only when the journal holds something to undo; the terminals of one job put back
// whole may share an address again as they did before it (PlanRules::putsBackOneJob).
UndoOffer offerUndo(const journal::ChangeJournal* journal, const UndoChoice& choice, const SearchAfresh& search);

} // namespace ombrix::session
