#pragma once
// The change jobs (set, apply, assign, undo) sent through one path: each planned change sent
// from every usable address and journalled as it leaves, then one search after the settle time
// that verifies every acknowledged change and journals what it shows. A dry run sends nothing.
// Each row comes back typed with its status and its words; the fronts only show them.
#include "session/batch_plan.h"
#include "session/session.h"

#include <functional>
#include <string>
#include <vector>

namespace ombrix::session {

enum class ChangeJob { Set, Apply, Assign, Undo, Replace };

// The name the journal keeps for the front that sent a job's requests: "ombrix set", ...
const char* journalFront(ChangeJob job);
// The window's: "window undo", "window assign".
const char* windowJournalFront(ChangeJob job);

struct ChangeJobOptions {
    bool dryRun = false;
    bool verify = true;
    int settleSeconds = 5;
    const char* front = nullptr; // the journal's name of the front; nullptr: journalFront(job)
};

enum class RowStatus {
    Unchanged,         // already as asked: not sent
    DryRun,            // a dry run: not sent
    Interrupted,       // the job was interrupted before it: not sent
    GroundMoved,       // the search just before sending found the ground of the plan moved: nothing sent
    Refused,           // refused before sending
    NotSent,           // an error before the request left any address
    Failed,            // a terminal answered failure
    NoAcknowledgement, // sent, nothing answered
    Acknowledged,      // acknowledged, not verified (none asked, or interrupted before)
    Verified,          // the search after the settle time shows every setting sent
    NotVerified,       // it shows otherwise: `verification` says how
};

struct JobRow {
    const PlannedChange* change = nullptr;
    RowStatus status = RowStatus::Unchanged;
    ChangeOutcome outcome{};
    std::optional<Verification> verification{};
    std::string words; // the status said, as the journal and every front say it

    // Nothing left to do: unchanged, a dry run, a verified change, or one acknowledged when the
    // job did not verify.
    bool done(const ChangeJobOptions& options) const;
};

struct ChangeJobHooks {
    // Before a change is sent: the change, its place and the number of changes.
    std::function<void(const PlannedChange& change, std::size_t index, std::size_t count)> sending;
    // Each second of the settle time before the verification: the seconds left.
    std::function<void(int secondsLeft)> settling;
    // The job's searches (the one just before sending, the verification); by default the session's
    // search with nothing said.
    std::function<std::optional<Inventory>()> search;
    // Asked before each change and before the settle time: once it says yes nothing more is sent
    // and nothing verified; what was sent is still returned.
    std::function<bool()> interrupted;
};

struct JobResult {
    std::vector<JobRow> rows; // the plan's unchanged terminals, then its changes, in the plan's order
    bool interrupted = false;

    // Every row done, and no terminal left a value out (a damaged value it kept).
    bool allDone(const ChangeJobOptions& options) const;
};

// Why each change of `plan` no longer stands on what `now` reports (nullopt: it stands): the
// terminal is silent, answers with conflicting settings, or reports other settings than those the
// change was planned on, or its new address is held by a terminal the plan did not count on. A
// change planned for a silent terminal (all six settings given) is checked for its address only.
std::vector<std::optional<std::string>> movedGround(const BatchPlan& plan, const std::optional<Inventory>& now);

// Sends `plan`. Just before the first request leaves, the terminals are searched again: a plan
// decided on an older search (shown, then confirmed by the user) is sent only while every change
// still stands on what the terminals report; otherwise nothing of the job is sent and each row says
// why (GroundMoved).
JobResult runChangeJob(Session& session, const BatchPlan& plan, ChangeJob job, const ChangeJobOptions& options,
                       const ChangeJobHooks& hooks = {});

} // namespace ombrix::session
