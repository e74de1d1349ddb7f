// `ombrix undo`: journalled changes put back, checked against a fresh search and sent as `apply`
// sends a file; the request is journalled as an undo, naming the entries it puts back.
#include "cli/batch_sending.h"
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/report_writer.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/undo_offer.h"
#include "text/shown_text.h"
#include "words/journal_report.h"
#include "words/plan_words.h"
#include "words/undo_words.h"

namespace ombrix::cli {

namespace {

// Chooses changes from the journal, checks them against a fresh search and sends what is left
// through the same sendPlan and writeSentReport pair, both told that the job is an undo. Each
// stage can end the command, so the order of the tests in run decides which message and status the
// user gets.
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
        // excludes makes CLI11 refuse --since together with --last, so at most one of them reaches
        // the choice. --mac may be combined with either.
        command.add_option("--since", m_since, "Every change at or after this UTC date or time (2026-12-15T09:30).")
            ->type_name("WHEN")
            ->check(sinceCheck())
            ->excludes(last);
        addFormat(command, m_format);
        addChangeOptions(command, m_options);
    }

    int run(Environment& env) override {
        session::UndoChoice choice{m_since, std::nullopt, m_last, m_options.strict};
        if (m_mac) choice.mac = protocol::parseMac(*m_mac); // checked as it was read
        // Made for the search alone: with nothing to undo, no adapter is listed and nothing warned of.
        std::optional<CommandRun> run;
        // The callback creates the CommandRun just before it searches, so run stays empty if
        // offerUndo never calls it.
        const session::UndoOffer offer = session::offerUndo(env.journal, choice, [&] {
            run.emplace(env, m_options.waitMs);
            return run->search({});
        });
        tellUnreadable(env, offer.unreadableEntries);
        if (offer.chosen.unreadable > 0)
            env.err << "ombrix: " << words::unreadableMacsText(offer.chosen.unreadable) << '\n';
        // Names the job when no filter narrowed the choice, as the user did not say which changes
        // are meant. A job of one change gets no such line.
        if (choice.wholeJob() && offer.chosen.changes.size() > 1) {
            env.err << "ombrix: " << words::lastJobText(offer.chosen.front, offer.chosen.changes) << '\n';
        }
        // Must come before the test of offer.listed: with nothing to undo no search was made, and
        // the missing list would otherwise be taken for a failure.
        if (offer.nothingToUndo()) {
            env.out << words::nothingToUndoText(m_mac.has_value(), m_since.has_value()) << '\n';
            return ExitSuccess;
        }
        if (!offer.listed) return ExitFailure;
        for (const auto& mac : offer.undo.alreadyBefore) env.err << "ombrix: " << words::alreadyBeforeText(mac) << '\n';
        // A refusal ends the whole undo: no change of the plan is sent.
        if (const auto refusal = words::undoRefusalLines(offer.undo, offer.plan); !refusal.empty()) {
            sayEach(env, refusal);
            return ExitFailure;
        }
        for (const auto& change : offer.plan.changes) sayEach(env, words::adviceLines("", change));
        // The plan can be empty here when the terminals already have their earlier settings. Then
        // the test for sending is skipped, and the empty plan still goes on to the report.
        if (!offer.plan.changes.empty() && !canSend(*run)) return ExitFailure;
        // run holds a value by now, because offer.listed comes from the callback that created it.
        const auto sent = sendPlan(*run, offer.plan, m_options, session::ChangeJob::Undo);
        return writeSentReport(env, sent, m_options, m_format, session::ChangeJob::Undo);
    }

private:
    std::optional<std::string> m_mac;
    std::optional<std::size_t> m_last;
    std::optional<std::string> m_since;
    files::Format m_format = files::Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeUndo() { return std::make_unique<Undo>(); }

} // namespace ombrix::cli
