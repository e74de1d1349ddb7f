// `ombrix undo`: journalled changes put back, checked against a fresh search and sent as `apply`
// sends a file; the request is journalled as an undo, naming the entries it puts back.
#include "cli/batch_sending.h"
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "journal/file_journal.h"
#include "journal/journal_entries.h"
#include "lists/journal_report.h"
#include "lists/report_writer.h"
#include "lists/shown_text.h"
#include "lists/undo_words.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/undo_plan.h"

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

class Undo final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command.add_option("--mac", m_mac, "Only changes of this terminal.")
            ->type_name("MAC")
            ->transform(macCheck("--mac"));
        auto* last = command
                         .add_option("--last", m_last,
                                     "The last N changes (without it, --mac and --since: the last change job whole).")
                         ->type_name("N")
                         ->check(numberIn(1, 10000));
        command.add_option("--since", m_since, "Every change at or after this UTC date or time (2026-12-15T09:30).")
            ->type_name("WHEN")
            ->check(sinceCheck())
            ->excludes(last);
        addFormat(command, m_format);
        addChangeOptions(command, m_options);
    }

    int run(Environment& env) override {
        const journal::JournalFilter filter{m_since, m_mac}; // the MAC in the table's form, as it was read
        const journal::JournalReading reading = journal::readJournal(env.journalFolder);
        tellUnreadable(env, reading);
        const bool wholeJob = !m_mac && !m_since && !m_last;
        const auto undoable = wholeJob ? journal::lastChangeJob(reading.lines)
                                       : journal::undoableChanges(reading.lines, filter, m_last.value_or(1));
        if (undoable.unreadable > 0) env.err << "ombrix: " << unreadableMacsText(undoable.unreadable) << '\n';
        if (undoable.changes.empty()) {
            env.out << nothingToUndoText(m_mac.has_value(), m_since.has_value()) << '\n';
            return ExitSuccess;
        }
        if (wholeJob && undoable.changes.size() > 1) {
            env.err << "ombrix: " << lastJobText(undoable.front, undoable.changes) << '\n';
        }
        CommandRun run(env, m_options.waitMs);
        const auto inventory = run.search({});
        if (!inventory) return ExitFailure;
        const auto undo = session::planUndo(undoable.changes, *inventory);
        for (const auto& mac : undo.alreadyBefore) env.err << "ombrix: " << alreadyBeforeText(mac) << '\n';
        const session::BatchPlan plan =
            session::planBatch(undo.entries, *inventory, {false, m_options.strict, wholeJob});
        if (const auto refusal = undoRefusalLines(undo, plan); !refusal.empty()) {
            sayEach(env, refusal);
            return ExitFailure;
        }
        for (const auto& change : plan.changes) sayEach(env, adviceLines("", change));
        if (!plan.changes.empty() && !canSend(run)) return ExitFailure;
        const auto sent = sendPlan(run, plan, m_options, session::ChangeJob::Undo);
        return writeSentReport(env, sent, m_options, m_format, session::ChangeJob::Undo);
    }

private:
    std::optional<std::string> m_mac;
    std::optional<std::size_t> m_last;
    std::optional<std::string> m_since;
    Format m_format = Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeUndo() { return std::make_unique<Undo>(); }

} // namespace ombrix::cli
