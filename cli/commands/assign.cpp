// `ombrix assign`: new terminals, all on one factory address, each given the next free address of
// a range; the plan is shown, then sent as `apply` sends a file.
#include "cli/batch_sending.h"
#include "cli/change_steps.h"
#include "cli/commands/commands.h"
#include "cli/option_checks.h"
#include "cli/site_file.h"
#include "cli/words.h"
#include "lists/report_writer.h"
#include "lists/shown_text.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "session/address_assignment.h"

#include <map>

namespace ombrix::cli {

using namespace ombrix::lists;
namespace {

using protocol::Ipv4;
using session::PassedOver;

// Why the range cannot be read, in words.
std::string rangeProblemText(const std::string& text, session::RangeProblem problem) {
    const std::string range = "the range \"" + bytesText(text) + "\" ";
    switch (problem) {
    case session::RangeProblem::NotAPrefix: return range + "is not ADDRESS/NN";
    case session::RangeProblem::PrefixOutOfRange: return range + "needs a prefix of 16 to 30 bits";
    case session::RangeProblem::EndsBeforeStart: return range + "ends before it starts";
    case session::RangeProblem::TooLong:
        return range + "is longer than " + std::to_string(session::MaxRangeAddresses) + " addresses";
    case session::RangeProblem::NotARange: break;
    }
    return range + "is not FIRST-LAST or ADDRESS/NN";
}

std::string passedText(const session::PassedAddress& passed) {
    const std::string at = protocol::ipv4Text(passed.address) + ": ";
    switch (passed.why) {
    case PassedOver::Terminal: return at + "terminal " + protocol::macText(passed.mac) + " answered with it";
    case PassedOver::Planned: return at + "the site file plans it for " + protocol::macText(passed.mac);
    case PassedOver::OwnAddress: return at + "this PC's own address";
    case PassedOver::Gateway: return at + "the gateway";
    case PassedOver::SubnetEdge: return at + "the subnet's own or broadcast address";
    case PassedOver::Answered:
        return at + "a host on the segment answers for it" +
               (passed.detail.empty() ? "" : " (" + bytesText(passed.detail) + ")");
    case PassedOver::Unprobeable:
        return at + "in none of this PC's subnets, so nothing can be asked about it; not taken as free";
    case PassedOver::ProbeFailed:
        return at + "could not be asked (" + bytesText(passed.detail) + "); not taken as free";
    }
    return at + "passed over";
}

class Assign final : public Command {
public:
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
        command
            .add_option("--mac", m_macs,
                        "A terminal to give an address (repeatable), in this order. Without: those the site file "
                        "lists without an ip, then every terminal that shares its address with another.")
            ->type_name("MAC");
        command
            .add_option("--expect", m_siteFile,
                        "The site's CSV file: its terminals without an ip get addresses, its planned ips are kept "
                        "for their terminals, its name and location columns are shown.")
            ->type_name("FILE");
        addFormat(command, m_format);
        addChangeOptions(command, m_options);
    }

    int run(Environment& env) override {
        session::AssignRequest request;
        if (const int status = readRequest(env, request); status != ExitSuccess) return status;
        BatchFile site;
        if (m_siteFile && !readSiteFile(env, *m_siteFile, site)) return ExitUsage;
        if (!env.neighbours) return usageError(env, "assign", "this system cannot ask its segments for addresses");
        std::vector<platform::Adapter> adapters;
        try {
            adapters = env.adapters.list();
        } catch (const platform::AdapterListingError& error) {
            env.err << "ombrix: " << oneLine(error.what()) << "; nothing was sent\n";
            return ExitFailure;
        }
        CommandRun run(env, m_options.waitMs);
        const auto inventory = run.search({});
        if (!inventory) return ExitFailure;
        return assign(env, run, request, adapters, site, *inventory);
    }

private:
    int readRequest(Environment& env, session::AssignRequest& request) {
        const auto given = session::readAddressRange(m_range);
        if (given.problem) return usageError(env, "assign", rangeProblemText(m_range, *given.problem));
        request.range = given.range;
        const auto gateway = session::readSettingAddress(m_gateway);
        if (!gateway) return usageError(env, "assign", "--gateway \"" + bytesText(m_gateway) + "\" is not an address");
        request.gateway = *gateway;
        std::optional<Ipv4> mask = given.mask;
        if (m_mask) {
            mask = session::readSettingAddress(*m_mask);
            if (!mask) return usageError(env, "assign", "--mask \"" + bytesText(*m_mask) + "\" is not an address");
        }
        if (!mask) {
            try {
                mask = session::subnetMaskFor(request.range.first, env.adapters.list());
            } catch (const platform::AdapterListingError&) {
            }
        }
        if (!mask) return usageError(env, "assign", "no subnet of this PC holds the range: give --mask");
        request.mask = *mask;
        for (const auto& text : m_macs) {
            const auto mac = protocol::parseMac(text);
            if (!mac) return usageError(env, "assign", "--mac \"" + bytesText(text) + "\" is not a MAC address");
            request.name(*mac);
        }
        return ExitSuccess;
    }

    int assign(Environment& env, CommandRun& run, session::AssignRequest& request,
               const std::vector<platform::Adapter>& adapters, const BatchFile& site,
               const session::Inventory& inventory) {
        if (request.terminals.empty()) request.terminals = session::terminalsToAssign(inventory, site.entries);
        if (request.terminals.empty()) {
            env.err << "ombrix: no terminal shares its address with another, and none was named (--mac or the "
                       "site file); nothing was sent\n";
            return ExitNothingAnswered;
        }
        request.planned = session::plannedAddresses(site.entries);
        run.progress().show("asking the segment which addresses of the range are free");
        const auto assignment = session::assignAddresses(request, inventory, adapters, *env.neighbours);
        run.progress().clear();
        const session::DoorBook doors = session::doorsOf(site.entries);
        tellPlan(env, request, assignment, inventory, doors);
        if (assignment.withoutAddress > 0) {
            env.err << "ombrix: the range has no free address for " << assignment.withoutAddress << " of the "
                    << request.terminals.size() << " terminals; nothing was sent\n";
            return ExitFailure;
        }
        const session::BatchPlan plan =
            session::planBatch(assignment.entries, inventory, {m_options.force, m_options.strict});
        if (!plan.problems.empty()) {
            printProblems(env, "", planProblemTexts(plan));
            env.err << "ombrix: the plan was refused whole; nothing was sent\n";
            return ExitFailure;
        }
        for (const auto& change : plan.changes) printAdvice(env, "", change);
        if (m_options.dryRun) {
            env.err << "dry run: nothing was sent\n";
            return ExitSuccess;
        }
        if (run.searchedFrom().empty()) {
            env.err << "ombrix: this PC has no usable IPv4 address; nothing was sent\n";
            return ExitFailure;
        }
        return report(env, sendPlan(run, plan, m_options, session::ChangeJob::Assign), doors);
    }

    // The plan on standard error, for the person at the screen: who gets which address, and why
    // the addresses left out were.
    void tellPlan(Environment& env, const session::AssignRequest& request, const session::AddressAssignment& assignment,
                  const session::Inventory& inventory, const session::DoorBook& doors) {
        env.err << "plan: mask " << protocol::ipv4Text(request.mask) << ", gateway "
                << protocol::ipv4Text(request.gateway) << '\n';
        for (const auto& entry : assignment.entries) {
            const auto* terminal = inventory.find(entry.mac);
            const auto& ip = *entry.given[config::Setting::Ip];
            env.err << "  " << protocol::macText(entry.mac) << "  "
                    << (terminal ? protocol::ipv4Text(terminal->record().ipAddress) : std::string("(silent)")) << " -> "
                    << config::valueText(ip) << doorText(doors, entry.mac) << '\n';
        }
        // A run of addresses passed over for one reason is said once: "10.51.1.15 to 10.51.1.40: ...".
        const auto& passed = assignment.passed;
        for (std::size_t first = 0, last = 1; first < passed.size(); first = last++) {
            while (last < passed.size() && session::continuesRun(passed[last - 1], passed[last])) ++last;
            const std::string from = last - first > 1 ? protocol::ipv4Text(passed[first].address) + " to " : "";
            env.err << "  passed over " << from << passedText(passed[last - 1]) << '\n';
        }
    }

    static std::string doorText(const session::DoorBook& doors, const protocol::MacAddress& mac) {
        const auto* door = session::doorOf(doors, mac);
        return door && !door->name.empty() ? "  (" + visible(door->name) + ")" : "";
    }

    int report(Environment& env, const session::JobResult& sent, const session::DoorBook& doors) {
        const std::vector<std::string> columns = {"mac", "name", "was", "ip", "result", "sent_from"};
        return writeSentReport(env, sent, m_options, m_format, columns, [&doors](const session::JobRow& row) {
            const auto& change = *row.change;
            const auto* door = session::doorOf(doors, change.settings.mac);
            return std::vector<Cell>{
                textCell(protocol::macText(change.settings.mac)),
                textCell(door ? door->name : std::string()),
                textCell(change.current ? protocol::ipv4Text(change.current->ipAddress) : std::string()),
                textCell(protocol::ipv4Text(change.settings.ipAddress)),
                textCell(row.words),
                textCell(lists::joined(row.outcome.sent.sentFrom))};
        });
    }

    std::string m_range;
    std::string m_gateway;
    std::optional<std::string> m_mask;
    std::vector<std::string> m_macs;
    std::optional<std::string> m_siteFile;
    Format m_format = Format::Table;
    ChangeOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeAssign() { return std::make_unique<Assign>(); }

} // namespace ombrix::cli
