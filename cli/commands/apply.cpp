// `ombrix apply`: many terminals changed from a CSV file, checked whole before anything is sent.
#include "cli/change_steps.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "cli/words.h"
#include "discovery/cell_text.h"
#include "lists/report_writer.h"
#include "lists/shown_text.h"

#include <algorithm>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

using session::ChangeResult;
using session::PlannedChange;

constexpr const char* Front = "ombrix apply";

struct ApplyRow {
    const PlannedChange* change;
    session::ChangeOutcome outcome;
    std::string result;
    bool done = false; // a dry run, unchanged, a verified change, or one acknowledged when not verifying
};

int reportApply(Environment& env, std::vector<ApplyRow> rows, Format format) {
    std::sort(rows.begin(), rows.end(),
              [](const ApplyRow& a, const ApplyRow& b) { return a.change->line < b.change->line; });
    Report report;
    report.columns = {"line", "mac", "ip", "result", "sent_from"};
    bool allWell = true;
    for (const auto& row : rows) {
        report.rows.push_back({numberCell(row.change->line), textCell(discovery::macText(row.change->settings.mac)),
                               textCell(discovery::addressText(row.change->settings.ipAddress)), textCell(row.result),
                               textCell(joinedAddresses(row.outcome.sent.sentFrom))});
        std::vector<std::string> refused;
        for (const auto& damaged : row.change->damaged) refused.push_back(damagedText(damaged));
        allWell = allWell && row.done && refused.empty();
        report.warnings.push_back(std::move(refused));
    }
    writeReport(env.out, report, format);
    return allWell ? ExitSuccess : ExitFailure;
}

class Apply final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command
            .add_option("file", m_file,
                        "A CSV file (comma or semicolon) whose header names mac and any of ip, mask, gateway, "
                        "software_ip, software_port, terminal_id; what scan --format csv writes will do.")
            ->type_name("FILE")
            ->required();
        addFormat(command, m_format);
        addChangeOptions(command, m_options);
    }

    int run(Environment& env) override {
        const std::string where = bytesText(m_file) + ": ";
        std::string why;
        const auto text = readWholeFile(m_file, why);
        if (!text) {
            env.err << "ombrix: " << why << "; nothing was sent\n";
            return ExitUsage;
        }
        const BatchFile file = readBatchFile(*text);
        if (!file.problems.empty()) {
            printProblems(env, where, file.problems, file.moreProblems);
            if (file.nothingToApply) return ExitFailure;
            env.err << "ombrix: the file was refused whole; nothing was sent\n";
            return ExitUsage;
        }
        CommandRun run(env, m_options.waitMs);
        const auto inventory = run.search({});
        if (!inventory) return ExitFailure;
        const session::BatchPlan plan =
            session::planBatch(file.entries, *inventory, {m_options.force, m_options.strict});
        if (!plan.problems.empty()) {
            printProblems(env, where, planProblemTexts(plan));
            env.err << "ombrix: the file was refused whole; nothing was sent\n";
            return ExitFailure;
        }
        for (const auto& change : plan.unchanged) printAdvice(env, where, change);
        for (const auto& change : plan.changes) printAdvice(env, where, change);
        if (!plan.changes.empty() && run.searchedFrom().empty()) {
            env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
            return ExitFailure;
        }
        std::vector<ApplyRow> rows;
        for (const auto& change : plan.unchanged) rows.push_back({&change, {}, "unchanged: not sent", true});
        for (std::size_t i = 0; i < plan.changes.size(); ++i) rows.push_back(send(env, run, plan.changes, i));
        run.progress().clear();
        if (!m_options.dryRun && !plan.changes.empty() && m_options.verify) verify(run, rows);
        return reportApply(env, std::move(rows), m_format);
    }

private:
    ApplyRow send(Environment& env, CommandRun& run, const std::vector<PlannedChange>& changes, std::size_t i) {
        const auto& change = changes[i];
        ApplyRow row{&change, {}, "dry run: not sent", true};
        const auto* before = change.current ? &*change.current : nullptr;
        if (m_options.dryRun) {
            env.err << "line " << change.line << ": " << discovery::macText(change.settings.mac) << '\n';
            for (const auto& line : changeLines(before, change.settings)) env.err << "  " << line << '\n';
            return row;
        }
        run.progress().show("sending " + std::to_string(i + 1) + " of " + std::to_string(changes.size()) + ": " +
                            discovery::macText(change.settings.mac));
        row.outcome = run.session().change(change.settings, Front, before);
        row.result = outcomeText(row.outcome);
        row.done = !m_options.verify && row.outcome.result() == ChangeResult::Acknowledged;
        if (row.outcome.sent.error && !row.outcome.sent.sentFrom.empty()) {
            row.result += " (sending stopped early: " + oneLine(*row.outcome.sent.error) + ")";
        }
        return row;
    }

    // One search after the settle time verifies every acknowledged change.
    void verify(CommandRun& run, std::vector<ApplyRow>& rows) {
        run.settle(m_options.settleSeconds);
        const auto after = run.search({});
        for (auto& row : rows) {
            if (row.outcome.result() != ChangeResult::Acknowledged || row.outcome.sent.sentFrom.empty()) continue;
            row.done = verifyAndRecord(run, after, row.change->settings, Front, row.result).verified();
        }
    }

    std::string m_file;
    Format m_format = Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeApply() { return std::make_unique<Apply>(); }

} // namespace ombrix::cli
