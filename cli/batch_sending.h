#pragma once
// A checked plan sent terminal by terminal, as `apply`, `assign` and `undo` send theirs: the
// progress on a terminal, each request journalled for the front, then one search after the settle
// time that verifies every acknowledged change. A dry run only tells what each request would be.
#include "cli/command_run.h"
#include "lists/formats.h"
#include "session/batch_plan.h"

#include <functional>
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

// The report of what was sent: one row of `cellsOf` per change under the columns, a damaged value
// the terminal kept as a warning under its row. The exit status: success when every change was
// done and none left a value out.
int writeSentReport(Environment& env, const std::vector<SentChange>& sent, lists::Format format,
                    std::vector<std::string> columns,
                    const std::function<std::vector<lists::Cell>(const SentChange&)>& cellsOf);

} // namespace ombrix::cli
