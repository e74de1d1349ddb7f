// `ombrix assign`: new terminals, all on one factory address, each given the next free address of
// a range; the plan is shown, then sent as `apply` sends a file.
#include "cli/batch_sending.h"
#include "cli/command_run.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "files/report_writer.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/assignment_offer.h"
#include "text/shown_text.h"
#include "words/assignment_words.h"
#include "words/plan_words.h"

namespace ombrix::cli {

namespace {

using protocol::Ipv4;

// Parsing fills the members, run gathers what the plan needs, and assign shows the plan and sends
// it. Nothing is sent before sendPlan, the last step but the report, so every earlier return
// leaves the terminals' settings as they were.
class Assign final : public Command {
public:
    // CLI11 keeps references to the members given here and writes to them while it parses, so this
    // object has to outlive the parse and run must come after it.
    void addOptions(CLI::App& command) override {
        command
            .add_option("range", m_range,
                        "The addresses to give: FIRST-LAST (10.51.1.50-10.51.1.99), or ADDRESS/NN from the address "
                        "to the subnet's last host (10.51.1.50/24).")
            ->type_name("RANGE")
            ->required();
        command.add_option("--gateway", m_gateway, "The gateway every terminal gets; 0.0.0.0 for none.")
            ->type_name("A.B.C.D")
            ->required();
        command
            .add_option("--mask", m_mask,
                        "The mask every terminal gets; by default the /NN of the range, or the mask of this PC's "
                        "subnet that holds it.")
            ->type_name("A.B.C.D");
        // The transform rewrites the text as well as checking it, which is why readRequest can
        // dereference parseMac's result without a test.
        command
            .add_option("--mac", m_macs,
                        "A terminal to give an address (repeatable), in this order. Without: those the site file "
                        "lists without an ip, then every terminal that shares its address with another.")
            ->type_name("MAC")
            ->transform(macCheck("--mac"));
        command
            .add_option("--expect", m_siteFile,
                        "The site's CSV file: its terminals without an ip get addresses, its planned ips are kept "
                        "for their terminals, its name and location columns are shown.")
            ->type_name("FILE");
        addFormat(command, m_format);
        addChangeOptions(command, m_options);
    }

    // The arguments and the site file are read before the adapters are listed and the search
    // starts, so a mistake in either ends the command with a usage status and no waiting.
    int run(Environment& env) override {
        session::AssignRequest request;
        if (const int status = readRequest(env, request); status != ExitSuccess) return status;
        files::BatchFile site;
        if (!readSite(env, m_siteFile, site)) return ExitUsage;
        if (!env.neighbours) return usageError(env, "assign", "this system cannot ask its segments for addresses");
        const auto adapters = listedAdapters(env);
        if (!adapters) return ExitFailure;
        CommandRun run(env, m_options.waitMs);
        // The search is handed over as a callback, so offerAssignment decides when it runs. The
        // message about free addresses is shown only once the search has given a listing; an offer
        // that comes back without one ends the command with ExitFailure.
        const session::AssignmentOffer offer = session::offerAssignment(
            request, site.entries, *adapters, *env.neighbours, {m_options.force, m_options.strict}, [&] {
                auto listed = run.search({});
                if (listed) run.progress().show("asking the segment which addresses of the range are free");
                return listed;
            });
        run.progress().clear();
        if (!offer.listed) return ExitFailure;
        return assign(env, run, offer.planned, site, *offer.listed);
    }

private:
    // Fills the request from the options and returns ExitSuccess to go on; any other value is the
    // exit status run passes straight back. The request may be half filled then and must not be
    // used.
    int readRequest(Environment& env, session::AssignRequest& request) {
        const auto given = session::readAddressRange(m_range);
        if (given.problem) return usageError(env, "assign", words::rangeProblemText(m_range, *given.problem));
        request.range = given.range;
        const auto gateway = session::readSettingAddress(m_gateway);
        if (!gateway)
            return usageError(env, "assign", "--gateway \"" + text::bytesText(m_gateway) + "\" is not an address");
        request.gateway = *gateway;
        std::optional<Ipv4> mask = given.mask;
        if (m_mask) {
            mask = session::readSettingAddress(*m_mask);
            if (!mask)
                return usageError(env, "assign", "--mask \"" + text::bytesText(*m_mask) + "\" is not an address");
        }
        // When the adapters cannot be listed the assignment does not happen, so a mask given by
        // the user survives and the command goes on. Without one the mask stays empty, and the
        // test below turns that into a usage error.
        try {
            mask = session::assignmentMask(mask, request.range.first, env.adapters.list());
        } catch (const platform::AdapterListingError&) {
        }
        if (!mask) return usageError(env, "assign", words::noSubnetForRangeText(words::Audience::CommandLine));
        request.mask = *mask;
        for (const auto& text : m_macs) request.name(*protocol::parseMac(text)); // each checked as it was read
        return ExitSuccess;
    }

    // Returns the exit status. The plan and the lines about terminals elsewhere are printed before
    // the refusal is looked at, so a refused plan can still be read next to its reasons.
    int assign(Environment& env, CommandRun& run, const session::AssignmentPlan& planned, const files::BatchFile& site,
               const session::Inventory& inventory) {
        const session::DoorBook doors = session::doorsOf(site.entries);
        if (!planned.request.terminals.empty()) {
            for (const auto& line : words::assignmentPlanLines(planned.request, planned.assignment, inventory, doors))
                env.err << line << '\n';
        }
        sayEach(env, words::elsewhereLines(planned));
        // A refusal for want of terminals has its own status, so a script can tell it from a plan
        // that could not be made for another reason.
        if (planned.refusal) {
            sayEach(env, words::assignmentRefusalLines(planned));
            return planned.refusal == session::AssignRefusal::NoTerminals ? ExitNothingAnswered : ExitFailure;
        }
        for (const auto& change : planned.plan.changes) sayEach(env, words::adviceLines("", change));
        // A dry run stops after the refusal test, so it fails for a refused plan as a real run
        // does, but before canSend, so it does not depend on being able to send.
        if (m_options.dryRun) {
            env.err << "dry run: nothing was sent\n";
            return ExitSuccess;
        }
        if (!canSend(run)) return ExitFailure;
        // sendPlan runs first, as an argument, and the report is written from its result; the
        // report's status becomes the command's.
        return writeSentReport(env, sendPlan(run, planned.plan, m_options, session::ChangeJob::Assign), m_options,
                               m_format, session::ChangeJob::Assign, doors);
    }

    std::string m_range;
    std::string m_gateway;
    // Empty means --mask was not given, which leaves the choice to the range or the adapters in
    // readRequest.
    std::optional<std::string> m_mask;
    std::vector<std::string> m_macs;
    std::optional<std::string> m_siteFile;
    files::Format m_format = files::Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeAssign() { return std::make_unique<Assign>(); }

} // namespace ombrix::cli
