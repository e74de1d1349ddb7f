// `ombrix report`: a fresh search and the journal's changes as a handover page, or as two CSV files.
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/replaced_file.h"
#include "files/report_writer.h"
#include "journal/file_journal.h"
#include "pages/handover_content.h"
#include "platform/user_files.h"
#include "platform/utc_now.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"
#include "words/journal_report.h"
#include "words/site_marks.h"

#include <filesystem>

namespace ombrix::cli {

namespace {

namespace fs = std::filesystem;

// Gathers its inputs in an order that fails early: output files, then the site file, then the
// search, then the journal. The report is written before the exit status is chosen, so a search
// that found nothing still leaves a report behind.
class HandoverReport final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command.add_option("--site", m_options.site, "The site's name, shown at the top of the report.")
            ->type_name("NAME");
        command
            .add_option("--out", m_options.out,
                        "Write to this file (replaced only once whole) instead of standard output; with --format csv "
                        "the terminals go there and the changes beside it, as NAME-changes.csv.")
            ->type_name("FILE");
        command
            .add_option("--since", m_options.since,
                        "List the changes at or after this UTC date or time (default: today's UTC date).")
            ->type_name("WHEN")
            ->check(sinceCheck());
        command
            .add_option("--expect", m_options.expect,
                        "The site's CSV file: its name and location columns stand beside the terminals, and the page "
                        "lists its doors for labels.")
            ->type_name("FILE");
        addChoice(command, "--format", m_options.csv, {{"html", false}, {"csv", true}}, "html or csv (default html).");
        addWait(command, m_options.waitMs);
    }

    int run(Environment& env) override {
        const ReportOptions& options = m_options;
        // Past this check --format csv implies --out, so the CSV branch below can use main and
        // changes without testing them for null.
        if (options.csv && !options.out) {
            return usageError(env, "report", "--format csv writes two files: name the first with --out FILE");
        }
        // Both stay null when the page goes to standard output; changes is set only for CSV. That
        // is why later uses test main in the HTML branch.
        std::unique_ptr<files::ReplacedFile> main;
        std::unique_ptr<files::ReplacedFile> changes;
        if (options.out) {
            main = std::make_unique<files::ReplacedFile>(fs::path(*options.out));
            if (options.csv)
                changes = std::make_unique<files::ReplacedFile>(pages::changesFileBeside(fs::path(*options.out)));
            // The files are opened before the search, so an unwritable folder is told at once and
            // not after the wait for answers.
            if (!main->opened() || (changes && !changes->opened())) {
                env.err << "ombrix: cannot write beside " << text::bytesText(*options.out)
                        << "; nothing was searched\n";
                return ExitFailure;
            }
        }

        files::BatchFile site;
        if (!readSite(env, options.expect, site)) return ExitUsage;
        CommandRun run(env, options.waitMs);
        SearchOptions search;
        search.waitMs = options.waitMs;
        const auto inventory = run.search(search);
        if (!inventory) return ExitFailure;

        const std::string now = platform::utcNow();
        // The first ten characters of the time are its date: 2026-12-15T09:30 gives 2026-12-15, so
        // by default the changes start at the beginning of the current UTC day.
        const std::string since = options.since.value_or(now.substr(0, 10));
        // Read after the search, so entries journalled while it ran can still be in the report. No
        // journal counts as an empty one.
        const journal::JournalReading reading = env.journal ? env.journal->read() : journal::JournalReading{};
        tellUnreadable(env, reading.unreadable);
        if (options.csv) {
            files::writeReport(main->stream(), words::inventoryReport(*inventory, session::doorsOf(site.entries)),
                               files::Format::Csv);
            writeReport(changes->stream(), words::journalReport(reading.lines, {since, std::nullopt}),
                        files::Format::Csv);
            std::string why;
            // Both tables must be fully written to their streams before this call. The two files
            // are committed together because they form one report, and a failure ends the command
            // with the reason.
            if (!files::commitBoth(*main, *changes, why)) {
                env.err << "ombrix: " << why << '\n';
                return ExitFailure;
            }
        } else {
            const pages::HandoverOrigin origin{options.site, platform::computerName(), run.searchedFrom(), now};
            // The page is written to the file's stream or straight to standard output; only the
            // file needs the commit that follows.
            pages::writeHandoverPage(main ? main->stream() : env.out,
                                     pages::handoverOf(*inventory, site.entries, reading.lines, since, origin));
            std::string why;
            if (main && !main->commit(why)) {
                env.err << "ombrix: " << why << '\n';
                return ExitFailure;
            }
        }
        // Tested after the output is committed and before incomplete(), so an empty search is
        // reported as such and not as a partial one.
        if (inventory->terminals.empty()) {
            run.tellNothingAnswered("no terminal answered");
            // Nothing searched is no answer of the network's: a failure of its own, not status 4.
            return run.searchedFrom().empty() ? ExitFailure : ExitNothingAnswered;
        }
        // An incomplete inventory has its own status, so a script can tell a partial report from a
        // whole one although both were written.
        return inventory->incomplete() ? ExitIncomplete : ExitSuccess;
    }

private:
    ReportOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeReport() { return std::make_unique<HandoverReport>(); }

} // namespace ombrix::cli
