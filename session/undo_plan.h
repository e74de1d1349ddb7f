#pragma once
// Journalled changes put back (`undo`): each terminal gets the settings its oldest chosen change
// found, but only while it still reports what its newest chosen change left and every setting no
// chosen change carried as it was before them; a terminal that reports all its old settings
// already is left alone.
#include "journal/journal_entries.h"
#include "session/batch_plan.h"
#include "session/change_outcome.h"
#include "session/inventory.h"

#include <string>
#include <vector>

namespace ombrix::session {

enum class UndoProblemKind {
    NothingBefore, // the change's entry holds no settings from before it
    NotAsLeft,     // the terminal no longer reports what the change left: `verification` says how
    ChangedSince,  // `settings`, which no chosen change carried, are no longer as they were before
                   // them: another hand changed them, and putting all six back would undo that too
    CannotPutBack, // `settings` were other before, with gateway 0.0.0.0: a request with that gateway
                   // carries only the address and mask, so they cannot be put back
};

struct UndoProblem {
    UndoProblemKind kind = UndoProblemKind::NothingBefore;
    protocol::MacAddress mac{};
    std::string time; // of the change
    Verification verification{};
    protocol::ConfigSettings left{};         // NotAsLeft: what the change left
    std::vector<config::Setting> settings{}; // ChangedSince, CannotPutBack
};

struct UndoPlan {
    std::vector<BatchEntry> entries;                 // one per terminal, all six settings given, with undoes
    std::vector<protocol::MacAddress> alreadyBefore; // reports its old settings: nothing to undo
    std::vector<UndoProblem> problems;               // empty when the plan may be sent
};

// The changes oldest first; one entry per terminal, in the order of its newest change.
UndoPlan planUndo(const std::vector<journal::JournalledChange>& changes, const Inventory& inventory);

} // namespace ombrix::session
