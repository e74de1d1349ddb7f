// `ombrix open`: a terminal's web page, opened or printed.
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "config/selection.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/inventory_report.h"

namespace ombrix::cli {

namespace {

using session::WebPageKind;

// Searches first and opens second, because the page address is built from the record the terminal
// answered with, not from anything the user typed. Every way to fail has its message on standard
// error.
class Open final : public Command {
public:
    void addOptions(CLI::App& command) override {
        command.add_option("mac", m_mac, "The terminal's MAC, in any common form.")
            ->type_name("MAC")
            ->required()
            ->transform(macCheck("mac"));
        command.add_flag("--print", m_printOnly, "Print the address instead of opening it.");
    }

    int run(Environment& env) override {
        // macCheck refuses or rewrites the text while the arguments are read, so the result is
        // dereferenced below without another test.
        const auto mac = protocol::parseMac(m_mac); // checked as it was read
        CommandRun run(env, discovery::AnswerWaitMs);
        const auto inventory = run.search({});
        // An inventory that is not there means the search itself failed. A terminal that kept
        // silent is the NotListed case below, with its own exit status.
        if (!inventory) return ExitFailure;
        const session::WebPage page = session::webPageOf(*inventory, *mac);
        // Only the Open kind gets past this switch, so page.terminal is dereferenced below for
        // that kind alone.
        switch (page.kind) {
        case WebPageKind::NotListed: run.tellSilent(*mac, *inventory); return ExitNothingAnswered;
        case WebPageKind::AnsweredDifferently:
            env.err << "ombrix: " << protocol::macText(*mac)
                    << " answered with conflicting settings: which web page is its own is unknown\n";
            return ExitFailure;
        case WebPageKind::NoWebPage:
            env.err << "ombrix: " << protocol::macText(*mac) << " has no web page (it reports web port 0)\n";
            return ExitFailure;
        case WebPageKind::Open: break;
        }
        // A warning only: the page is still opened or printed. It goes to standard error, so with
        // --print standard output holds nothing but the address.
        if (page.foreignSubnet) {
            env.err << "ombrix: warning: " << protocol::macText(*mac) << ": "
                    << words::findingText(*page.terminal, *page.foreignSubnet) << '\n';
        }
        return open(env, run, page.terminal->record());
    }

private:
    // The address is worked out before the branch because both paths need it: --print writes it,
    // and a failed opener names it so the user can open it by hand.
    int open(Environment& env, CommandRun& run, const protocol::DeviceRecord& record) {
        const std::string address = config::webPageAddress(record);
        if (m_printOnly) {
            env.out << address << '\n';
            return ExitSuccess;
        }
        if (!run.session().openWebPage(record)) {
            env.err << "ombrix: the desktop's opener could not take " << address
                    << " (is a browser set up?); --print gives the address\n";
            return ExitFailure;
        }
        return ExitSuccess;
    }

    std::string m_mac;
    bool m_printOnly = false;
};

} // namespace

std::unique_ptr<Command> makeOpen() { return std::make_unique<Open>(); }

} // namespace ombrix::cli
