#include "cli/batch_sending.h"

#include "cli/change_steps.h"
#include "cli/interruption.h"
#include "cli/words.h"
#include "lists/report_writer.h"
#include "lists/shown_text.h"
#include "protocol/mac_address.h"

namespace ombrix::cli {
namespace {

std::string headingOf(const session::PlannedChange& change) {
    const std::string mac = protocol::macText(change.settings.mac);
    return change.line > 0 ? "line " + std::to_string(change.line) + ": " + mac : mac;
}

session::ChangeJobOptions jobOptions(const ChangeOptions& options) {
    return {options.dryRun, options.verify, options.settleSeconds};
}

} // namespace

session::JobResult sendPlan(CommandRun& run, const session::BatchPlan& plan, const ChangeOptions& options,
                            session::ChangeJob job) {
    if (options.dryRun) {
        for (const auto& change : plan.changes) {
            run.env().err << headingOf(change) << '\n';
            const auto* before = change.current ? &*change.current : nullptr;
            for (const auto& line : changeLines(before, change.settings)) run.env().err << "  " << line << '\n';
        }
    }
    const InterruptionWatch interruption;
    session::ChangeJobHooks hooks;
    hooks.sending = [&run](const session::PlannedChange& change, std::size_t index, std::size_t count) {
        run.progress().show("sending " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
                            protocol::macText(change.settings.mac));
    };
    hooks.settle = [&run](int seconds) {
        run.progress().clear();
        run.settle(seconds, &InterruptionWatch::asked);
    };
    hooks.search = [&run] { return run.search({}); };
    hooks.interrupted = &InterruptionWatch::asked;
    auto result = session::runChangeJob(run.session(), plan, job, jobOptions(options), hooks);
    run.progress().clear();
    if (result.interrupted) {
        run.env().err << "ombrix: interrupted: nothing more was sent" << (options.verify ? " or verified" : "")
                      << "; the report says what was\n";
    }
    return result;
}

int writeSentReport(Environment& env, const session::JobResult& sent, const ChangeOptions& options,
                    lists::Format format, std::vector<std::string> columns,
                    const std::function<std::vector<lists::Cell>(const session::JobRow&)>& cellsOf) {
    lists::Report report;
    report.columns = std::move(columns);
    bool allDone = true;
    for (const auto& row : sent.rows) {
        report.rows.push_back(cellsOf(row));
        std::vector<std::string> kept;
        for (const auto& damaged : row.change->damaged) kept.push_back(damagedText(damaged));
        allDone = allDone && row.done(jobOptions(options)) && kept.empty();
        report.warnings.push_back(std::move(kept));
    }
    lists::writeReport(env.out, report, format);
    if (sent.interrupted) return ExitInterrupted;
    return allDone ? ExitSuccess : ExitFailure;
}

} // namespace ombrix::cli
