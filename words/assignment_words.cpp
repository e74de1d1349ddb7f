/*
 * Puts the outcome of handing out addresses from a range into English; it decides nothing and
 * sends nothing. The texts are built from results already computed: a range that could not be
 * read, a plan with the addresses passed over, the terminals left out, or a refusal. Planning must
 * therefore have run before the plan, left-out and refusal lines are asked for. passedText words a
 * single address and also ends the line of a whole run in assignmentPlanLines.
 */
#include "words/assignment_words.h"

#include "config/setting_table.h"
#include "files/batch_file.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"
#include "text/shown_text.h"
#include "words/plan_words.h"

namespace ombrix::words {

using session::PassedOver;

// Why the range cannot be read, in words.
std::string rangeProblemText(const std::string& text, session::RangeProblem problem) {
    const std::string range = "the range \"" + text::bytesText(text) + "\" ";
    switch (problem) {
    case session::RangeProblem::NotAPrefix: return range + "is not ADDRESS/NN";
    case session::RangeProblem::PrefixOutOfRange: return range + "needs a prefix of 16 to 30 bits";
    case session::RangeProblem::EndsBeforeStart: return range + "ends before it starts";
    case session::RangeProblem::TooLong:
        return range + "is longer than " + std::to_string(session::MaxRangeAddresses) + " addresses";
    // Leaves the switch for the general wording below, which a value outside the enum would get as
    // well, so there is a text in either case.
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
    // The detail is optional here, and without one the parentheses go too; ProbeFailed below
    // prints its detail without such a test.
    case PassedOver::Answered:
        return at + "a host on the segment answers for it" +
               (passed.detail.empty() ? "" : " (" + text::bytesText(passed.detail) + ")");
    case PassedOver::Unprobeable:
        return at + "in none of this PC's subnets, so nothing can be asked about it; not taken as free";
    case PassedOver::ProbeFailed:
        return at + "could not be asked (" + text::bytesText(passed.detail) + "); not taken as free";
    }
    // Reached by a reason that has no case above: the address is still named, just without its
    // cause.
    return at + "passed over";
}

std::vector<std::string> assignmentPlanLines(const session::AssignRequest& request,
                                             const session::AddressAssignment& assignment,
                                             const session::Inventory& inventory, const session::DoorBook& doors) {
    std::vector<std::string> lines;
    lines.push_back("plan: mask " + protocol::ipv4Text(request.mask) + ", gateway " +
                    protocol::ipv4Text(request.gateway));
    for (const auto& entry : assignment.entries) {
        // Both lookups can give null. A terminal missing from the inventory shows (silent) in
        // place of its present address, and a door that is missing or has no name adds nothing to
        // the line.
        const auto* terminal = inventory.find(entry.mac);
        const auto* door = session::doorOf(doors, entry.mac);
        // The entry's new Ip is read without a test, so assignment.entries must hold only
        // terminals that were given an address.
        lines.push_back("  " + protocol::macText(entry.mac) + "  " +
                        (terminal ? protocol::ipv4Text(terminal->record().ipAddress) : std::string("(silent)")) +
                        " -> " + config::valueText(*entry.given[config::Setting::Ip]) +
                        (door && !door->name.empty() ? "  (" + text::visible(door->name) + ")" : ""));
    }
    const auto& passed = assignment.passed;
    // Gathers neighbours that continue one run into one line; `last` is one past the run's end.
    // With .15, .16 and .17 passed over as one run and .40 apart, `last` moves from 1 to 3 and the
    // line covers indexes 0 to 2; then first = 3 and last = 4 cover .40 alone. An empty list never
    // enters the loop.
    for (std::size_t first = 0, last = 1; first < passed.size(); first = last++) {
        while (last < passed.size() && session::continuesRun(passed[last - 1], passed[last])) ++last;
        // A run of one has no "to" part. In a longer run passedText supplies the last address and
        // the reason, so the reason and any detail shown are those of the run's last member.
        const std::string from = last - first > 1 ? protocol::ipv4Text(passed[first].address) + " to " : "";
        lines.push_back("  passed over " + from + passedText(passed[last - 1]));
    }
    return lines;
}

// One line per terminal left out, and an empty list when there is none, so the result can be
// appended to other lines without a test.
std::vector<std::string> elsewhereLines(const session::AssignmentPlan& planned) {
    std::vector<std::string> lines;
    for (const auto& left : planned.elsewhere) {
        lines.push_back(protocol::macText(left.mac) + " is left out: it answered only through " +
                        text::listedWords(left.answeredThrough, "and") +
                        ", outside the range's subnet; give it an address of its own segment");
    }
    return lines;
}

std::vector<std::string> assignmentRefusalLines(const session::AssignmentPlan& planned) {
    // No refusal gives no lines; past this test the optional holds a value and may be read.
    if (!planned.refusal) return {};
    switch (*planned.refusal) {
    case session::AssignRefusal::OnlyElsewhere:
        return {"every terminal to give an address answered only through other segments than the range's; nothing "
                "was sent"};
    case session::AssignRefusal::NoTerminals:
        return {"no terminal shares its address with another, and none was named (--mac or the site file); nothing "
                "was sent"};
    case session::AssignRefusal::RangeTooShort:
        // The first number is the shortfall, the second the count of terminals the request asked
        // addresses for.
        return {"the range has no free address for " + std::to_string(planned.assignment.withoutAddress) + " of the " +
                std::to_string(planned.request.terminals.size()) + " terminals; nothing was sent"};
    case session::AssignRefusal::PlanRefused: {
        // The plan's problems come first and the verdict last, so the reader meets the causes
        // before the outcome. The braces are needed because a case that declares a variable must
        // keep it in its own scope.
        auto lines = files::problemLines("", planProblemTexts(planned.plan));
        lines.push_back("the plan was refused whole; nothing was sent");
        return lines;
    }
    }
    return {};
}

std::string noSubnetForRangeText(Audience audience) {
    return std::string("no subnet of this PC holds the range: give ") +
           (audience == Audience::CommandLine ? "--mask" : "the mask");
}

} // namespace ombrix::words
