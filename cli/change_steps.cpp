/*
 * Turns problems, advice, send outcomes and journal damage into lines for the screen, keeping no
 * state between calls. What a request did goes to standard output; problems, warnings and an early
 * stop go to standard error, so that redirected output holds the outcome alone.
 */
#include "cli/change_steps.h"

#include "lists/change_lines.h"
#include "lists/inventory_report.h"
#include "lists/journal_report.h"
#include "lists/shown_text.h"
#include "lists/site_marks.h"

namespace ombrix::cli {

using namespace ombrix::lists;

void printProblems(Environment& env, const std::string& where, const std::vector<std::string>& problems,
                   std::size_t more) {
    for (std::size_t i = 0; i < problems.size() && i < ProblemsKept; ++i) {
        env.err << "ombrix: " << where << problems[i] << '\n';
    }
    // Adds those left unprinted to those the caller had only counted: 25 problems with `more` at 3
    // print 20 lines, then "and 8 more problems". The size is compared first because an unsigned
    // subtraction would wrap on a shorter list.
    more += problems.size() > ProblemsKept ? problems.size() - ProblemsKept : 0;
    if (more > 0) env.err << "ombrix: " << where << "and " << more << " more problems\n";
}

void printAdvice(Environment& env, const std::string& where, const session::PlannedChange& change) {
    const std::string line = change.line > 0 ? "line " + std::to_string(change.line) + ": " : "";
    for (const auto& damaged : change.damaged) env.err << "ombrix: " << where << line << damagedText(damaged) << '\n';
    for (const auto& advice : change.advice) {
        env.err << "ombrix: " << where << line << "warning: " << config::settingName(advice.setting) << " "
                << advice.why << " (--strict refuses it)\n";
    }
}

void tellSending(Environment& env, const session::ChangeOutcome& outcome) {
    if (!outcome.sent.sentFrom.empty()) env.out << "sent from: " << lists::joined(outcome.sent.sentFrom) << '\n';
    for (const auto& ack : outcome.acknowledgements) env.out << "acknowledgement: " << discovery::ackText(ack) << '\n';
    if (outcome.unshownAcknowledgements > 0) {
        env.out << "acknowledgement: " << outcome.unshownAcknowledgements << " more, not listed\n";
    }
    // "Stopped early" holds only if some address had sent; an error with sentFrom empty is not
    // told here.
    if (outcome.sent.error && !outcome.sent.sentFrom.empty()) {
        env.err << "ombrix: sending stopped early: " << oneLine(*outcome.sent.error) << '\n';
    }
}

void tellUnreadable(Environment& env, const journal::JournalReading& reading) {
    if (reading.unreadable > 0) env.err << "ombrix: " << unreadableEntriesText(reading.unreadable) << '\n';
}

} // namespace ombrix::cli
