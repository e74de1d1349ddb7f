// `ombrix set`: one terminal's settings changed; the others keep their current values.
#include "cli/batch_sending.h"
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "platform/interruption.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/change_offer.h"
#include "session/change_words.h"
#include "text/shown_text.h"
#include "words/change_lines.h"
#include "words/plan_words.h"
#include "words/search_words.h"
#include "words/sent_report.h"

namespace ombrix::cli {

namespace {

using session::RowStatus;

// Reads the option texts into a single batch entry and uses the same offer and plan as a batch, so
// one terminal is checked by the same rules as many. run handles each outcome that needs no
// sending; send takes over once a change is left.
class Set final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command
            .add_option("mac", m_mac, "The terminal's MAC, in any common form (00:0E:C6:A1:02:FF, 000EC6A102FF, ...).")
            ->type_name("MAC")
            ->required()
            ->transform(macCheck("mac"));
        // The options come from config::SettingRows, and each text is kept at its setting's index.
        // readGiven walks the same table, so a new row is both offered and read without a change
        // here.
        for (const auto& row : config::SettingRows) {
            command.add_option(row.option, m_texts[config::indexOf(row.setting)], row.help)
                ->type_name(typeName(row.kind));
        }
        addChangeOptions(command, m_options);
    }

    int run(Environment& env) override {
        const auto mac = protocol::parseMac(m_mac); // checked as it was read
        // The entry starts with no settings given; readGiven fills in those that were typed.
        session::BatchEntry entry{0, *mac, {}, {}};
        bool anyGiven = false;
        if (!readGiven(env, entry.given, anyGiven)) return ExitUsage;
        // Decided before a CommandRun exists, so an empty request costs no search. With --force it
        // goes on, to send the current settings again.
        if (!anyGiven && !m_options.force) {
            env.out << "nothing to change: no setting was given (--force sends the current settings again)\n";
            return ExitSuccess;
        }
        CommandRun run(env, m_options.waitMs);
        // The search is passed as a callback, so offerChanges runs it and combines its result with
        // the entry. The lambda holds run by reference, and run outlives the call.
        const session::ChangeOffer offer =
            session::offerChanges({entry}, {m_options.force, m_options.strict}, [&] { return run.search({}); });
        // Tested first because tellSilent and likelyMeant below dereference offer.listed.
        if (!offer.listed) return ExitFailure;
        if (offer.silent()) {
            run.tellSilent(*mac, *offer.listed);
            // A likely typo is not a terminal that cannot answer: no advice to send it blind.
            env.err << (words::likelyMeant(*mac, *offer.listed)
                            ? "ombrix: nothing was sent\n"
                            : "ombrix: give all six settings to change it anyway; nothing was sent\n");
            return ExitNothingAnswered;
        }
        const session::BatchPlan& plan = offer.plan;
        // Problems are handled before unchanged settings, so a plan with a problem is never
        // reported as nothing to change.
        if (!plan.problems.empty()) {
            sayEach(env, files::problemLines("", words::planProblemTexts(plan)));
            env.err << "ombrix: nothing was sent\n";
            return ExitFailure;
        }
        // The plan was made from one entry, so a non-empty unchanged list speaks for the whole
        // request.
        if (!plan.unchanged.empty()) {
            env.out << "nothing to change: " << protocol::macText(*mac)
                    << " already reports these settings (--force sends them again)\n";
            return ExitSuccess;
        }
        return send(env, run, plan);
    }

private:
    // The option texts read as values; false after saying which one cannot be read.
    bool readGiven(Environment& env, session::SettingsGiven& given, bool& any) {
        any = false;
        for (const auto& row : config::SettingRows) {
            const auto& text = m_texts[config::indexOf(row.setting)];
            // An absent option is skipped, which leaves that setting out of given. An option typed
            // with an empty text does count as given and goes to readSetting.
            if (!text) continue;
            any = true;
            // readSetting returns the reason when it refuses a text. Reading stops at the first
            // one, so a single bad option is told each time.
            if (const auto why = files::readSetting(row.setting, config::asUtf8(*text), given)) {
                env.err << "ombrix: " << row.option << " " << *why << "; nothing was sent\n";
                return false;
            }
        }
        return true;
    }

    int send(Environment& env, CommandRun& run, const session::BatchPlan& plan) {
        // front() needs a plan with a change in it; run returns for problems and for unchanged
        // settings before it calls send.
        const auto& change = plan.changes.front();
        const auto& mac = change.settings.mac;
        sayEach(env, words::adviceLines("", change));
        // Comes before the dry run, so --dry-run also fails where sending would not be possible.
        if (!canSend(run)) return ExitFailure;
        for (const auto& line : words::planLines(plan)) env.out << line << '\n';
        if (m_options.dryRun) {
            env.out << "dry run: nothing was sent\n";
            return ExitSuccess;
        }
        const session::JobResult sent = sendPlan(run, plan, m_options, session::ChangeJob::Set);
        // With one terminal in the plan, the last row is the result for that terminal.
        const session::JobRow& row = sent.rows.back();
        for (const auto& line : words::requestLines(row.outcome)) env.out << line << '\n';
        // A non-empty sentFrom means the request left from at least one address before the error.
        // When it left from none, this line stays quiet and the row's status chooses the message.
        if (row.outcome.sent.error && !row.outcome.sent.sentFrom.empty())
            env.err << "ombrix: sending stopped early: " << text::oneLine(*row.outcome.sent.error) << '\n';
        switch (row.status) {
        case RowStatus::Verified:
            env.out << "verified: " << protocol::macText(mac) << " reports the new settings\n";
            return ExitSuccess;
        case RowStatus::NotVerified:
            env.err << "ombrix: " << protocol::macText(mac) << " acknowledged but " << text::visible(row.words) << '\n';
            return ExitFailure;
        // Adds no message, as the request lines are already out. An interrupted job keeps its own
        // status even though the terminal acknowledged.
        case RowStatus::Acknowledged: return sent.interrupted ? ExitInterrupted : ExitSuccess;
        case RowStatus::Interrupted: return ExitInterrupted;
        case RowStatus::GroundMoved:
            env.err << "ombrix: " << protocol::macText(mac) << ": " << text::visible(row.words) << '\n';
            return ExitFailure;
        // Takes every other status as a failure and words it from the outcome. Interruption is
        // checked here too, so Ctrl+C is not reported as a plain failure.
        default:
            env.err << "ombrix: " << protocol::macText(mac) << ": " << text::visible(session::outcomeText(row.outcome))
                    << '\n';
            return sent.interrupted ? ExitInterrupted : ExitFailure;
        }
    }

    std::string m_mac;
    SettingTexts m_texts;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeSet() { return std::make_unique<Set>(); }

} // namespace ombrix::cli
