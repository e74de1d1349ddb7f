// `ombrix scan`: one search and every terminal that answered, marked against the site file.
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/report_writer.h"
#include "words/inventory_report.h"
#include "words/site_marks.h"

namespace ombrix::cli {

namespace {

// Makes one search and turns its result into a table and an exit status. The report is always
// written once the search succeeds, and the statuses are then tested in order: nothing answered,
// site differs, incomplete, success.
class Scan final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command
            .add_option("--target", m_search.target,
                        "Search one address; one that ends in .0 sweeps its /24, as the window does.")
            ->type_name("A.B.C.D")
            ->check(addressCheck());
        // The transform stores its result back in m_search.sweep, so the search gets the checked
        // form. The time follows from the spacing: 254 hosts at 100 ms are 25.4 s, and the wait
        // for the last answers comes on top.
        command
            .add_option("--sweep", m_search.sweep,
                        "Search every host of the /24 subnet A.B.C (also written A.B.C.0/24), 100 ms apart, "
                        "from every local address at once: about 26 s.")
            ->type_name("A.B.C")
            ->transform(sweepCheck());
        command
            .add_option("--expect", m_search.expect,
                        "Mark every terminal ok, missing, new or different against a CSV file of the site's "
                        "terminals (the form scan --format csv writes); exit 1 when one is missing or different.")
            ->type_name("FILE");
        addFormat(command, m_format);
        addWait(command, m_search.waitMs);
    }

    int run(Environment& env) override {
        if (m_search.target && m_search.sweep) {
            return usageError(env, "scan", "--target and --sweep cannot be given together");
        }
        files::BatchFile expected;
        // A site file that cannot be read ends the command before any search is made.
        if (!readSite(env, m_search.expect, expected)) return ExitUsage;
        CommandRun run(env, m_search.waitMs);
        const auto inventory = run.search(m_search);
        if (!inventory) return ExitFailure;
        const auto checks = checkSite(expected.entries, *inventory);
        // The choice rests on whether --expect was given, not on whether the file had entries, so
        // an empty site file still gives the marked form of the report.
        files::writeReport(env.out,
                           m_search.expect
                               ? words::inventoryReport(*inventory, checks, session::doorsOf(expected.entries))
                               : words::inventoryReport(*inventory),
                           m_format);
        // Comes before the site check, so when no terminal answers the status says so, even if the
        // site file makes every one of them missing.
        if (inventory->terminals.empty()) {
            run.tellNothingAnswered("no terminal answered");
            // Nothing searched is no answer of the network's: a failure of its own, not status 4.
            return run.searchedFrom().empty() ? ExitFailure : ExitNothingAnswered;
        }
        // A difference from the site file outranks an incomplete search: when both hold, the exit
        // status is ExitFailure.
        if (session::siteDiffers(checks)) return ExitFailure;
        return inventory->incomplete() ? ExitIncomplete : ExitSuccess;
    }

private:
    SearchOptions m_search;
    files::Format m_format = files::Format::Table;
};

} // namespace

std::unique_ptr<Command> makeScan() { return std::make_unique<Scan>(); }

} // namespace ombrix::cli
