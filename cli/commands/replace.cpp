// `ombrix replace`: a door's failed terminal replaced by a new one. The door's six planned
// settings from the site file are sent to the new terminal as `set` sends them, verified and
// journalled as a replacement; then the site file's row for the door names the new terminal,
// every other byte of the file as it was, the old file kept as NAME.bak.
#include "cli/batch_sending.h"
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "config/setting_table.h"
#include "files/site_file.h"
#include "files/site_file_edit.h"
#include "protocol/mac_address.h"
#include "session/replacement.h"
#include "text/shown_text.h"
#include "words/change_lines.h"
#include "words/plan_words.h"
#include "words/replacement_words.h"

#include <algorithm>
#include <filesystem>

namespace ombrix::cli {

namespace {

// The work touches two things that can disagree, the new terminal and the site file. The file's
// edit is therefore prepared in memory before anything is sent, and written only after the
// terminal's settings are verified.
class Replace final : public Command {
public:
    // The door can be named by --door or by --mac, and CLI11 refuses both together. Neither is
    // required, nor is --with: what is left out stays empty in the choice, and offerReplacement
    // may then propose a pair.
    void addOptions(CLI::App& command) override {
        command.add_option("--expect", m_siteFile, "The site's CSV file: the door's row gives its six settings.")
            ->type_name("FILE")
            ->required();
        auto* door = command.add_option("--door", m_door, "The door, by its name in the site file.")->type_name("NAME");
        command.add_option("--mac", m_old, "The door, by its old terminal's MAC.")
            ->type_name("MAC")
            ->transform(macCheck("--mac"))
            ->excludes(door);
        command.add_option("--with", m_with, "The new terminal's MAC.")
            ->type_name("MAC")
            ->transform(macCheck("--with"));
        command.add_flag("--yes", m_yes,
                         "Send the pair proposed when neither the door nor the new terminal is named (one door "
                         "missing, one terminal new).");
        addFormat(command, m_format);
        addChangeOptions(command, m_options);
    }

    // The choice, the site file and the adapters are settled before the search. A single problem
    // in the site file ends the command, since the settings to send come from that file and it is
    // rewritten later.
    int run(Environment& env) override {
        session::ReplacementChoice choice;
        if (m_door) choice.door = config::asUtf8(*m_door);
        if (m_old) choice.old = protocol::parseMac(*m_old); // each checked as it was read
        if (m_with) choice.with = protocol::parseMac(*m_with);
        const files::SiteFileReading site = files::readSiteFile(m_siteFile);
        sayEach(env, site.problems);
        if (!site.problems.empty()) return ExitUsage;
        if (!env.neighbours) return usageError(env, "replace", "this system cannot ask its segments for addresses");
        const auto adapters = listedAdapters(env);
        if (!adapters) return ExitFailure;
        CommandRun run(env, m_options.waitMs);
        // The callback does the search and gives back an empty listing when it fails, in which
        // case there is nothing to replace from and run stops below.
        const session::ReplacementOffer offer = session::offerReplacement(
            choice, site.site.entries, *adapters, *env.neighbours, {m_options.force, m_options.strict}, [&] {
                auto listed = run.search({});
                if (listed) run.progress().show("asking the segment whether the door's address is free");
                return listed;
            });
        run.progress().clear();
        if (!offer.listed) return ExitFailure;
        return replace(env, run, offer.replacement, site, *offer.listed);
    }

private:
    // Goes through refusal, file edit, display, confirmation, dry run, sending and file writing in
    // that order. Each step before sendPlan can return with both the terminal and the file
    // untouched.
    int replace(Environment& env, CommandRun& run, const session::Replacement& r, const files::SiteFileReading& site,
                const session::Inventory& inventory) {
        // An empty list of refusal lines is what lets the code below dereference r.door and
        // r.with, so this test has to stay ahead of them.
        if (const auto refusal = words::replacementRefusalLines(r, site.site.entries, words::Audience::CommandLine);
            !refusal.empty()) {
            sayEach(env, refusal);
            // As for `set`: the terminal named is not there.
            const bool silent = std::any_of(r.problems.begin(), r.problems.end(), [](const auto& problem) {
                return problem.kind == session::ReplacementProblemKind::NewDidNotAnswer;
            });
            return silent ? ExitNothingAnswered : ExitFailure;
        }
        const std::string shown = text::bytesText(m_siteFile);
        // The new terminal may be absent from the listing. The edit then gets no model name
        // instead of one read through a null pointer.
        const session::Terminal* replacement = inventory.find(*r.with);
        std::string why;
        // Builds the new file contents in memory only. Doing it here means a row that cannot be
        // edited stops the command before the terminal is changed, and the two line texts can be
        // shown beforehand.
        const auto edit =
            files::replaceDoorMac(site.bytes, r.door->mac, *r.with,
                                  replacement ? std::optional(replacement->record().modelName) : std::nullopt, why);
        if (!edit) {
            env.err << "ombrix: " << shown << " cannot name the new terminal: " << why << "; nothing was sent\n";
            return ExitFailure;
        }
        env.err << words::replacementText(r) << '\n';
        for (const auto& line : words::planLines(r.plan)) env.err << line << '\n';
        for (const auto& change : r.plan.changes) sayEach(env, words::adviceLines("", change));
        env.err << shown << " line " << edit->line << ": " << text::bytesText(edit->before) << '\n'
                << shown << " line " << edit->line << " becomes: " << text::bytesText(edit->after) << '\n';
        // A pair the program proposed needs --yes. The test comes before the dry run, so --dry-run
        // on a proposed pair without --yes still prints the plan and the file's change but ends
        // with ExitFailure.
        if (r.proposed && !m_yes) {
            sayEach(env, words::proposalLines(r, words::Audience::CommandLine));
            return ExitFailure;
        }
        if (m_options.dryRun) {
            env.err << "dry run: nothing was sent and " << shown << " is left as it is\n";
            return ExitSuccess;
        }
        if (!canSend(run)) return ExitFailure;
        const session::JobResult sent = sendPlan(run, r.plan, m_options, session::ChangeJob::Replace);
        const int status = writeSentReport(env, sent, m_options, m_format, session::ChangeJob::Replace);
        // The file may name the new terminal only when the last row sent was verified; no rows at
        // all counts as not verified. A report status of ExitSuccess is turned into ExitFailure
        // here because half the job is undone, while another status, such as ExitInterrupted, is
        // passed on as it is.
        if (sent.rows.empty() || sent.rows.back().status != session::RowStatus::Verified) {
            env.err << "ombrix: " << shown << " is left as it was: the replacement was not verified\n";
            return status == ExitSuccess ? ExitFailure : status;
        }
        // By now the terminal has its settings, so a failed write leaves the file behind it. The
        // message says which half was done, and the command fails although the sending succeeded.
        if (!files::writeSiteFileEdit(std::filesystem::path(m_siteFile), shown, site.bytes, edit->bytes, why)) {
            env.err << "ombrix: " << why << "; the new terminal has the door's settings, but " << shown
                    << " still names the old one\n";
            return ExitFailure;
        }
        env.err << shown << " now names " << protocol::macText(*r.with) << " for the door; the file before is " << shown
                << ".bak\n";
        // The status of the sending report, which is not necessarily ExitSuccess even though the
        // file was written.
        return status;
    }

    std::string m_siteFile;
    // With m_old and m_with, empty means the option was not given; run copies only those present
    // into the choice.
    std::optional<std::string> m_door;
    std::optional<std::string> m_old;
    std::optional<std::string> m_with;
    bool m_yes = false;
    files::Format m_format = files::Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeReplace() { return std::make_unique<Replace>(); }

} // namespace ombrix::cli
