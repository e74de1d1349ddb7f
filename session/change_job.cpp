#include "session/change_job.h"

#include "session/change_words.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace ombrix::session {
namespace {

// Covers only what sending can tell. A row moves on from Acknowledged to Verified or NotVerified
// in verifyAll, and the statuses of changes never sent are set where their rows are built.
RowStatus statusOf(ChangeResult result) {
    switch (result) {
    case ChangeResult::Refused: return RowStatus::Refused;
    case ChangeResult::NotSent: return RowStatus::NotSent;
    case ChangeResult::Failed: return RowStatus::Failed;
    case ChangeResult::NoAcknowledgement: return RowStatus::NoAcknowledgement;
    case ChangeResult::Acknowledged: return RowStatus::Acknowledged;
    }
    return RowStatus::NotSent;
}

// A request that left some addresses before an error stopped it says so after its outcome.
std::string sentWords(const ChangeOutcome& outcome) {
    std::string words = outcomeText(outcome);
    // With no address sent from, outcomeText has already put the error after "not sent", so it is
    // added here only when at least one address was used.
    if (outcome.sent.error && !outcome.sent.sentFrom.empty()) {
        words += " (sending stopped early: " + joinedLines(*outcome.sent.error) + ")";
    }
    return words;
}

// A name for one job's requests in the journal, so that an undo can take the job whole: random, so
// that two programs writing one journal at once (a window and a batch) never share one.
std::string newJobName() {
    std::random_device random;
    // Two draws of eight hexadecimal digits make 16 characters; the 17th place holds the
    // terminating null.
    char name[17];
    std::snprintf(name, sizeof name, "%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    return name;
}

JobRow sendOne(Session& session, const PlannedChange& change, const char* front, const std::string& job) {
    JobRow row{&change, RowStatus::NotSent, {}, std::nullopt, {}};
    const auto* before = change.current ? &*change.current : nullptr;
    row.outcome = session.change(change.settings, front, before, {change.undoes, change.replaces, job});
    row.status = statusOf(row.outcome.result());
    row.words = sentWords(row.outcome);
    return row;
}

// One search after the settle time verifies every acknowledged change; the journal gets each result.
void verifyAll(Session& session, std::vector<JobRow>& rows, const char* front, const ChangeJobHooks& hooks) {
    // A search can fail in two ways: the hook may return nullopt, while the session's own search
    // returns an inventory that says failed().
    const auto after = hooks.search ? hooks.search() : std::optional<Inventory>(session.search({}));
    for (auto& row : rows) {
        if (row.status != RowStatus::Acknowledged || row.outcome.sent.sentFrom.empty()) continue;
        // A failed inventory is passed on as nullopt, so that it is worded as a failed search and
        // not as a terminal that did not answer.
        row.verification = verifyChange(after && !after->failed() ? after : std::nullopt, row.change->settings);
        row.status = row.verification->verified() ? RowStatus::Verified : RowStatus::NotVerified;
        row.words = verificationText(*row.verification, row.change->settings);
        session.recordVerification(front, row.change->settings.mac, row.words);
    }
}

// The search just before sending: every change still on the ground it was planned on, or nothing
// of the job is sent.
bool groundHolds(const BatchPlan& plan, JobResult& result, Session& session, const ChangeJobHooks& hooks) {
    const auto now = hooks.search ? hooks.search() : std::optional<Inventory>(session.search({}));
    const auto why = movedGround(plan, now);
    if (std::none_of(why.begin(), why.end(), [](const auto& reason) { return reason.has_value(); })) return true;
    // Every change gets a row, also those that still stand. With three changes of which only the
    // second went silent, the second row gives that reason and the other two say that another
    // change of the job is at fault.
    for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        result.rows.push_back({&plan.changes[i],
                               RowStatus::GroundMoved,
                               {},
                               std::nullopt,
                               "not sent: " + why[i].value_or("another change of this job no longer stands on "
                                                              "what the terminals report")});
    }
    return false;
}

} // namespace

// The reasons stand at the same index as their changes in the plan; groundHolds relies on that to
// pair them. Each change gets at most one reason, the first found.
std::vector<std::optional<std::string>> movedGround(const BatchPlan& plan, const std::optional<Inventory>& now) {
    std::vector<std::optional<std::string>> why(plan.changes.size());
    if (!now || now->failed()) {
        for (auto& reason : why) reason = "the search just before sending failed";
        return why;
    }
    for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const auto& change = plan.changes[i];
        // Planned for a silent terminal, so there are no earlier settings to compare with; the
        // address check below still covers it.
        if (!change.current) continue;
        const Pick pick = pickTerminal(*now, change.settings.mac);
        if (pick.kind == PickKind::NotListed) {
            why[i] = "it did not answer the search just before sending";
        } else if (pick.kind == PickKind::AnsweredDifferently) {
            why[i] = "it answered the search just before sending with conflicting settings";
        } else {
            // Stays nullopt when the terminal reports the settings planned on, which leaves the
            // change free for the address check.
            why[i] = changedSinceText(pick.terminal->record(), protocol::settingsReported(*change.current));
        }
    }
    // Runs after the checks of each terminal, so a reason already found is kept: a terminal that
    // fell silent is reported as silent even when its new address is also taken.
    for (const auto& clash : addressClashes(plan, *now)) {
        for (std::size_t i = 0; i < plan.changes.size(); ++i) {
            if (plan.changes[i].settings.mac != clash.mac || why[i]) continue;
            why[i] = addressTakenText(clash.address, clash.sharing);
        }
    }
    return why;
}

const char* windowJournalFront(ChangeJob job) {
    switch (job) {
    case ChangeJob::Set: return "window";
    case ChangeJob::Apply: return "window apply";
    case ChangeJob::Assign: return "window assign";
    case ChangeJob::Undo: return "window undo";
    case ChangeJob::Replace: return "window replace";
    }
    return "window";
}

const char* journalFront(ChangeJob job) {
    switch (job) {
    case ChangeJob::Set: return "ombrix set";
    case ChangeJob::Apply: return "ombrix apply";
    case ChangeJob::Assign: return "ombrix assign";
    case ChangeJob::Undo: return "ombrix undo";
    case ChangeJob::Replace: return "ombrix replace";
    }
    return "ombrix";
}

// A verified row still fails this when its change had a damaged value, because that value was left
// out of the request. A result without rows counts as all done.
bool JobResult::allDone(const ChangeJobOptions& options) const {
    return std::all_of(rows.begin(), rows.end(),
                       [&options](const JobRow& row) { return row.done(options) && row.change->damaged.empty(); });
}

bool JobRow::done(const ChangeJobOptions& options) const {
    switch (status) {
    case RowStatus::Unchanged:
    case RowStatus::DryRun:
    case RowStatus::Verified: return true;
    // With verification asked for, a row still at Acknowledged means the job was interrupted
    // before the second search, so it is not done.
    case RowStatus::Acknowledged: return !options.verify;
    default: return false;
    }
}

// The rows point into the plan's own lists of changes, so the plan must outlive the returned
// result and stay unmodified while the rows are read.
JobResult runChangeJob(Session& session, const BatchPlan& plan, ChangeJob job, const ChangeJobOptions& options,
                       const ChangeJobHooks& hooks) {
    const char* front = options.front ? options.front : journalFront(job);
    const std::string jobName = newJobName();
    JobResult result;
    for (const auto& change : plan.unchanged) {
        result.rows.push_back({&change, RowStatus::Unchanged, {}, std::nullopt, "unchanged: not sent"});
    }
    // Once the flag in the result is set the hook is not asked again, so one yes holds for the
    // rest of the job.
    const auto interrupted = [&] { return result.interrupted || (hooks.interrupted && hooks.interrupted()); };
    // The order of the tests spares needless searches: a dry run, an empty plan or a job already
    // interrupted skips this one. In the last case the loop below then gives each change its
    // Interrupted row.
    if (!options.dryRun && !plan.changes.empty() && !interrupted() && !groundHolds(plan, result, session, hooks)) {
        return result;
    }
    bool anySent = false;
    for (std::size_t i = 0; i < plan.changes.size(); ++i) {
        const auto& change = plan.changes[i];
        if (options.dryRun) {
            result.rows.push_back({&change, RowStatus::DryRun, {}, std::nullopt, "dry run: not sent"});
            continue;
        }
        if (interrupted()) {
            result.interrupted = true;
            result.rows.push_back({&change, RowStatus::Interrupted, {}, std::nullopt, "not sent: interrupted"});
            continue;
        }
        if (hooks.sending) hooks.sending(change, i, plan.changes.size());
        result.rows.push_back(sendOne(session, change, front, jobName));
        anySent = true;
    }
    // A dry run, a plan with nothing to send or a job interrupted before its first change ends
    // here, without a wait or a search.
    if (!anySent || !options.verify) return result;
    if (interrupted()) {
        result.interrupted = true;
        return result;
    }
    // In steps short enough to answer an interruption at once.
    constexpr int StepMs = 100;
    // With 5 seconds this makes 50 steps of 100 ms; the settling hook is called at steps 0, 10,
    // 20, 30 and 40 with 5, 4, 3, 2 and 1 seconds left. With 0 seconds the verification follows at
    // once.
    for (int step = 0; step < options.settleSeconds * (1000 / StepMs) && !interrupted(); ++step) {
        if (hooks.settling && step % (1000 / StepMs) == 0)
            hooks.settling(options.settleSeconds - step / (1000 / StepMs));
        session.pause(StepMs);
    }
    if (interrupted()) {
        result.interrupted = true;
        return result;
    }
    verifyAll(session, result.rows, front, hooks);
    return result;
}

} // namespace ombrix::session
