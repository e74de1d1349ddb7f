#pragma once
// Why an undo is refused (session/undo_plan.h), in words.
#include "files/batch_file.h"
#include "session/undo_plan.h"
#include "words/audience.h"

#include <string>
#include <vector>

namespace ombrix::words {

// "00 0E C6 00 00 01: software_ip and software_port changed since the change of ..."
std::string undoProblemText(const session::UndoProblem& problem, Audience audience = Audience::CommandLine);

// Why an undo sends nothing, a line each: its own problems, then the plan's, then "the undo was
// refused whole; nothing was sent"; nothing when it may be sent.
std::vector<std::string> undoRefusalLines(const session::UndoPlan& undo, const session::BatchPlan& plan,
                                          Audience audience = Audience::CommandLine);

// "00 0E C6 00 00 01 reports its settings from before already: not sent"
std::string alreadyBeforeText(const protocol::MacAddress& mac);

// "nothing to undo: the journal holds no change of that terminal since then that is not undone already"
std::string nothingToUndoText(bool ofOneTerminal, bool sinceATime);

// "the last change job (ombrix apply, from 2026-12-18T02:00:03Z) changed 2 terminals: 02 00 00 00 01 01,
// 02 00 00 00 01 02; all of them are put back, or none"
std::string lastJobText(const std::string& front, const std::vector<journal::JournalledChange>& changes);

// "warning: 2 journal entries name no MAC that can be read; they cannot be undone"
std::string unreadableMacsText(std::size_t entries);

} // namespace ombrix::words
