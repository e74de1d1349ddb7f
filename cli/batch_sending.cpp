#include "cli/batch_sending.h"

#include "cli/change_steps.h"
#include "cli/words.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "lists/report_writer.h"
#include "lists/shown_text.h"

namespace ombrix::cli {

using lists::oneLine;
namespace {

using session::ChangeResult;
using session::PlannedChange;

std::string headingOf(const PlannedChange& change) {
    const std::string mac = protocol::macText(change.settings.mac);
    return change.line > 0 ? "line " + std::to_string(change.line) + ": " + mac : mac;
}

SentChange sendOne(CommandRun& run, const std::vector<PlannedChange>& changes, std::size_t i,
                   const ChangeOptions& options, const std::string& front) {
    const auto& change = changes[i];
    SentChange row{&change, {}, "dry run: not sent", true};
    const auto* before = change.current ? &*change.current : nullptr;
    if (options.dryRun) {
        run.env().err << headingOf(change) << '\n';
        for (const auto& line : changeLines(before, change.settings)) run.env().err << "  " << line << '\n';
        return row;
    }
    run.progress().show("sending " + std::to_string(i + 1) + " of " + std::to_string(changes.size()) + ": " +
                        protocol::macText(change.settings.mac));
    row.outcome = run.session().change(change.settings, front, before, change.undoes);
    row.result = outcomeText(row.outcome);
    row.done = !options.verify && row.outcome.result() == ChangeResult::Acknowledged;
    if (row.outcome.sent.error && !row.outcome.sent.sentFrom.empty()) {
        row.result += " (sending stopped early: " + oneLine(*row.outcome.sent.error) + ")";
    }
    return row;
}

// One search after the settle time verifies every acknowledged change.
void verifyAll(CommandRun& run, std::vector<SentChange>& rows, const ChangeOptions& options, const std::string& front) {
    run.settle(options.settleSeconds);
    const auto after = run.search({});
    for (auto& row : rows) {
        if (row.outcome.result() != ChangeResult::Acknowledged || row.outcome.sent.sentFrom.empty()) continue;
        row.done = verifyAndRecord(run, after, row.change->settings, front, row.result).verified();
    }
}

} // namespace

std::vector<SentChange> sendPlan(CommandRun& run, const session::BatchPlan& plan, const ChangeOptions& options,
                                 const std::string& front) {
    std::vector<SentChange> rows;
    for (const auto& change : plan.unchanged) rows.push_back({&change, {}, "unchanged: not sent", true});
    for (std::size_t i = 0; i < plan.changes.size(); ++i) rows.push_back(sendOne(run, plan.changes, i, options, front));
    run.progress().clear();
    if (!options.dryRun && !plan.changes.empty() && options.verify) verifyAll(run, rows, options, front);
    return rows;
}

int writeSentReport(Environment& env, const std::vector<SentChange>& sent, lists::Format format,
                    std::vector<std::string> columns,
                    const std::function<std::vector<lists::Cell>(const SentChange&)>& cellsOf) {
    lists::Report report;
    report.columns = std::move(columns);
    bool allDone = true;
    for (const auto& row : sent) {
        report.rows.push_back(cellsOf(row));
        std::vector<std::string> kept;
        for (const auto& damaged : row.change->damaged) kept.push_back(damagedText(damaged));
        allDone = allDone && row.done && kept.empty();
        report.warnings.push_back(std::move(kept));
    }
    lists::writeReport(env.out, report, format);
    return allDone ? ExitSuccess : ExitFailure;
}

} // namespace ombrix::cli
