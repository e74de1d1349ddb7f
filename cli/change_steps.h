#pragma once
// What several commands say alike on standard error and output: a file's or plan's problems, the
// advice and damaged values of a planned change, what a sent request did, and the journal's
// entries that could not be read.
#include "cli/command_run.h"
#include "journal/file_journal.h"
#include "lists/batch_file.h"

#include <string>
#include <vector>

namespace ombrix::cli {

// "ombrix: WHERE problem" for the first ProblemsKept problems, then how many more there were
// (`more` were counted without being kept).
void printProblems(Environment& env, const std::string& where, const std::vector<std::string>& problems,
                   std::size_t more = 0);

// A planned change's damaged values and, unless strict refused them, its advice, as warnings.
void printAdvice(Environment& env, const std::string& where, const session::PlannedChange& change);

// What the request did, told in full on standard output: where it left from, what answered.
void tellSending(Environment& env, const session::ChangeOutcome& outcome);

// "ombrix: 3 entries of the journal could not be read ..." on standard error, when there were any.
void tellUnreadable(Environment& env, const journal::JournalReading& reading);

} // namespace ombrix::cli
