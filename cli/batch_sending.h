#pragma once
// A checked plan sent terminal by terminal, as `apply`, `assign` and `undo` send theirs: the
// progress on a terminal, each request journalled for the front, then one search after the settle
// time that verifies every acknowledged change. A dry run only tells what each request would be.
#include "cli/command_run.h"
#include "session/batch_plan.h"

#include <string>
#include <vector>

namespace ombrix::cli {

struct SentChange {
    const session::PlannedChange* change = nullptr;
    session::ChangeOutcome outcome{};
    std::string result;
    bool done = false; // a dry run, unchanged, a verified change, or one acknowledged when not verifying
};

// The plan's unchanged terminals ("unchanged: not sent") and its changes, in the plan's order.
std::vector<SentChange> sendPlan(CommandRun& run, const session::BatchPlan& plan, const ChangeOptions& options,
                                 const std::string& front);

// Whether every change was done and none left a value out.
bool allDone(const std::vector<SentChange>& sent);

} // namespace ombrix::cli
