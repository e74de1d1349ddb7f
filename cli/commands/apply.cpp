// `ombrix apply`: many terminals changed from a CSV file, checked whole before anything is sent.
#include "cli/batch_sending.h"
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/input_file.h"
#include "files/report_writer.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/change_offer.h"
#include "text/shown_text.h"
#include "words/plan_words.h"

namespace ombrix::cli {

namespace {

// Checks the file, plans against a fresh search, then sends and reports. addOptions binds the
// options to the members by reference, so the object must stay alive through parsing, and run
// relies on the values parsed into it.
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
        const std::string where = text::bytesText(m_file) + ": ";
        std::string why;
        const auto text = files::readWholeFile(m_file, why);
        if (!text) {
            env.err << "ombrix: " << why << "; nothing was sent\n";
            return ExitUsage;
        }
        const files::BatchFile file = files::readBatchFile(*text);
        // Both ways out come before the search. A readable file with nothing to apply ends as a
        // failure, a malformed one as wrong usage.
        if (!file.problems.empty()) {
            sayEach(env, files::problemLines(where, file.problems, file.moreProblems));
            if (file.nothingToApply) return ExitFailure;
            env.err << "ombrix: the file was refused whole; nothing was sent\n";
            return ExitUsage;
        }
        CommandRun run(env, m_options.waitMs);
        // The search is handed over as a callback, so offerChanges decides when it runs. An offer
        // without a listing means there is no inventory to plan against.
        const session::ChangeOffer offer =
            session::offerChanges(file.entries, {m_options.force, m_options.strict}, [&] { return run.search({}); });
        if (!offer.listed) return ExitFailure;
        // A reference into offer, which must therefore stay in scope until the report is written.
        const session::BatchPlan& plan = offer.plan;
        if (!plan.problems.empty()) {
            sayEach(env, files::problemLines(where, words::planProblemTexts(plan)));
            env.err << "ombrix: the file was refused whole; nothing was sent\n";
            return ExitFailure;
        }
        for (const auto& change : plan.unchanged) sayEach(env, words::adviceLines(where, change));
        for (const auto& change : plan.changes) sayEach(env, words::adviceLines(where, change));
        // An address is asked for only when there is something to change, so a file that matches
        // the terminals already still gets its report.
        if (!plan.changes.empty() && !canSend(run)) return ExitFailure;
        return writeSentReport(env, sendPlan(run, plan, m_options, session::ChangeJob::Apply), m_options, m_format,
                               session::ChangeJob::Apply);
    }

private:
    std::string m_file;
    files::Format m_format = files::Format::Table;
    ChangeOptions m_options;
};

} // namespace

// Gives a fresh object with default options at each call, so no values carry over.
std::unique_ptr<Command> makeApply() { return std::make_unique<Apply>(); }

} // namespace ombrix::cli
