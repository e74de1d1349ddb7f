#pragma once
// "Undo last change" on a grid row: the journal's last change of the row's terminal, put back only
// while the terminal still reports what that change left; the same offer as `ombrix undo --mac`
// (session/undo_offer.h), in the window's words. The window shows it in a box that names what will
// be sent and sends only once the user confirms; a refusal says why and nothing is sent.
#include "session/undo_offer.h"

#include <string>
#include <vector>

namespace ombrix::presenter {

struct UndoQuestion {
    // Empty when the plan may be sent; else why not, a line each (nothing was sent).
    std::vector<std::string> refusal;
    // The box's question and what will be sent, a line each.
    std::vector<std::string> question;
    session::BatchPlan plan; // one change, with the entry it undoes
};

// What the window asks: the last change of the terminal with this MAC.
session::UndoChoice undoChoiceOf(const protocol::MacAddress& mac);

// The offer for `mac` (made with undoChoiceOf) in the window's words; nothing at all when its
// search did not run to its end.
UndoQuestion undoQuestion(const session::UndoOffer& offer, const protocol::MacAddress& mac);

} // namespace ombrix::presenter
