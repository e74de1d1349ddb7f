#pragma once
// "Undo last change" on a grid row: the journal's last change of the row's terminal, put back only
// while the terminal still reports what that change left; the same rule as `ombrix undo --mac`.
// The window shows the offer in a box that names what will be sent and sends only once the user
// confirms; a refusal says why and nothing is sent.
#include "session/batch_plan.h"
#include "session/inventory.h"

#include <string>
#include <vector>

namespace ombrix::presenter {

struct UndoOffer {
    // Empty when the plan may be sent; else why not, a line each (nothing was sent).
    std::vector<std::string> refusal;
    // The box's question and what will be sent, a line each.
    std::vector<std::string> question;
    session::BatchPlan plan; // one change, with the entry it undoes
};

// `journalLines` as the journal holds them, `listed` the last search's terminals.
UndoOffer offerUndo(const std::vector<std::string>& journalLines, const protocol::MacAddress& mac,
                    const session::Inventory& listed);

} // namespace ombrix::presenter
