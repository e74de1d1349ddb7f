/*
 * Carries out a planned batch and turns its result into a report and an exit status. sendPlan
 * gives session::runChangeJob hooks that lead back to the CommandRun for progress and searches,
 * and writeSentReport then judges the result it returned. Both derive the job's options from
 * ChangeOptions through jobOptions, so a caller must pass the same options to both.
 */
#include "cli/batch_sending.h"

#include "files/report_writer.h"
#include "platform/interruption.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/change_lines.h"
#include "words/sent_report.h"

namespace ombrix::cli {

namespace {

session::ChangeJobOptions jobOptions(const ChangeOptions& options) {
    return {options.dryRun, options.verify, options.settleSeconds};
}

} // namespace

bool canSend(CommandRun& run) {
    if (!run.searchedFrom().empty()) return true;
    run.env().err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
    return false;
}

session::JobResult sendPlan(CommandRun& run, const session::BatchPlan& plan, const ChangeOptions& options,
                            session::ChangeJob job) {
    if (options.dryRun) {
        for (const auto& line : words::planLines(plan)) run.env().err << line << '\n';
    }
    // Must exist before the job starts and outlast it, as the job asks InterruptionWatch::asked
    // through a hook.
    const platform::InterruptionWatch interruption;
    session::ChangeJobHooks hooks;
    hooks.sending = [&run](const session::PlannedChange& change, std::size_t index, std::size_t count) {
        run.progress().show(words::sendingText(change, index, count));
    };
    hooks.settling = [&run](int left) { run.progress().show(words::settlingText(left)); };
    // Empty options name neither target nor sweep, so CommandRun::search falls back to its default
    // target.
    hooks.search = [&run] { return run.search({}); };
    hooks.interrupted = &platform::InterruptionWatch::asked;
    auto result = session::runChangeJob(run.session(), plan, job, jobOptions(options), hooks);
    run.progress().clear();
    if (result.interrupted) {
        run.env().err << "ombrix: interrupted: nothing more was sent" << (options.verify ? " or verified" : "")
                      << "; the report says what was\n";
    }
    return result;
}

int writeSentReport(Environment& env, const session::JobResult& sent, const ChangeOptions& options,
                    files::Format format, session::ChangeJob job, const session::DoorBook& doors) {
    files::writeReport(env.out, words::sentReport(sent, job, doors), format);
    // Tested before allDone, so an interrupted job ends with ExitInterrupted whatever allDone
    // would say.
    if (sent.interrupted) return ExitInterrupted;
    return sent.allDone(jobOptions(options)) ? ExitSuccess : ExitFailure;
}

} // namespace ombrix::cli
