// `ombrix undo`: journalled changes put back, checked against a fresh search and sent as `apply`
// sends a file; the request is journalled as an undo, naming the entries it puts back.
#include "cli/batch_sending.h"
#include "cli/change_steps.h"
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
        command.add_option("--mac", m_mac, "Only changes of this terminal.")->type_name("MAC");
        auto* last = command.add_option("--last", m_last, "The last N changes (1 without --since).")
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
        journal::JournalFilter filter{m_since, std::nullopt};
        if (m_mac) {
            const auto mac = protocol::parseMac(*m_mac);
            if (!mac) return usageError(env, "undo", "--mac \"" + bytesText(*m_mac) + "\" is not a MAC address");
            filter.mac = protocol::macText(*mac);
        }
        const journal::JournalReading reading = journal::readJournal(env.journalFolder);
        tellUnreadable(env, reading);
        auto [changes, unreadable] = journal::undoableChanges(reading.lines, filter);
        if (unreadable > 0) {
            env.err << "ombrix: warning: " << unreadable
                    << " journal entries name no MAC that can be read; they cannot be undone\n";
        }
        if (!m_since && changes.size() > m_last) changes.erase(changes.begin(), changes.end() - m_last);
        if (changes.empty()) {
            env.out << "nothing to undo: the journal holds no change " << (m_mac ? "of that terminal " : "")
                    << (m_since ? "since then " : "") << "that is not undone already\n";
            return ExitSuccess;
        }
        CommandRun run(env, m_options.waitMs);
        const auto inventory = run.search({});
        if (!inventory) return ExitFailure;
        return undo(env, run, session::planUndo(changes, *inventory), *inventory);
    }

private:
    int undo(Environment& env, CommandRun& run, const session::UndoPlan& undo, const session::Inventory& inventory) {
        for (const auto& mac : undo.alreadyBefore) {
            env.err << "ombrix: " << protocol::macText(mac) << " reports its settings from before already: not sent\n";
        }
        std::vector<std::string> problems;
        for (const auto& problem : undo.problems) problems.push_back(undoProblemText(problem));
        const session::BatchPlan plan = session::planBatch(undo.entries, inventory, {false, m_options.strict});
        for (const auto& problem : planProblemTexts(plan)) problems.push_back(problem);
        if (!problems.empty()) {
            printProblems(env, "", problems);
            env.err << "ombrix: the undo was refused whole; nothing was sent\n";
            return ExitFailure;
        }
        for (const auto& change : plan.changes) printAdvice(env, "", change);
        if (!plan.changes.empty() && run.searchedFrom().empty()) {
            env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
            return ExitFailure;
        }
        const auto sent = sendPlan(run, plan, m_options, session::ChangeJob::Undo);
        return writeSentReport(env, sent, m_options, m_format, session::ChangeJob::Undo);
    }

    std::optional<std::string> m_mac;
    std::size_t m_last = 1;
    std::optional<std::string> m_since;
    Format m_format = Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeUndo() { return std::make_unique<Undo>(); }

} // namespace ombrix::cli
