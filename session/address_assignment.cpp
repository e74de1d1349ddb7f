/*
 * Gives terminals free addresses from a range and turns the result into a batch plan.
 * planAssignment picks the terminals, sets aside those that answered only through other segments,
 * lets assignAddresses walk the range and hands its entries to planBatch, stopping at the first
 * step that refuses. The walk rules out what it can from the search, the site's plans and the PC's
 * adapters, and asks the probe about the rest. The range readers work apart from this and report a
 * problem in their result.
 */
#include "session/address_assignment.h"

#include "config/setting_table.h"
#include "protocol/ipv4.h"
#include "protocol/mac_address.h"

#include <algorithm>
#include <set>

namespace ombrix::session {
namespace {

using protocol::Ipv4;

// Asked together at most: each free address holds the system's resolution time, so a few more
// than still needed go at once.
constexpr std::size_t AskedTogether = 64;
constexpr std::size_t AskedBeyondNeed = 8;

// What rules an address out before anything is asked.
class KnownUses {
public:
    // Keeps references to the request and the adapters, so both must outlive this object; what it
    // needs of the inventory is copied.
    KnownUses(const AssignRequest& request, const Inventory& inventory, const std::vector<platform::Adapter>& adapters)
        : m_request(request), m_adapters(adapters) {
        // Several terminals can share one address, as with a factory address, hence the multimap;
        // ruledOut then names just one of them.
        for (const auto& terminal : inventory.terminals)
            m_terminals.emplace(terminal.record().ipAddress, terminal.record().mac);
        // The request maps MAC to address; the lookup needs it the other way round. If two MACs
        // are planned on one address, the first in MAC order is kept.
        for (const auto& [mac, address] : request.planned) m_planned.emplace(address, mac);
        for (const auto& adapter : adapters) {
            for (const auto& local : adapter.addresses) {
                m_own.insert(local.address);
            }
        }
    }

    // Why the address cannot be used, or nullopt when only the segment can tell. A planned
    // address is kept for its terminal, which `apply` gives it.
    std::optional<PassedAddress> ruledOut(const Ipv4& address) const {
        // The order of the tests decides which reason is given when several hold. An address that
        // a terminal answers with counts as taken even if that terminal is itself about to move
        // off it.
        if (const auto found = m_terminals.find(address); found != m_terminals.end()) {
            return PassedAddress{address, PassedOver::Terminal, found->second};
        }
        if (const auto found = m_planned.find(address); found != m_planned.end()) {
            return PassedAddress{address, PassedOver::Planned, found->second};
        }
        if (m_own.count(address)) return PassedAddress{address, PassedOver::OwnAddress};
        if (address == m_request.gateway) return PassedAddress{address, PassedOver::Gateway};
        const std::uint32_t host = protocol::hostPart(address, m_request.mask);
        if (host == 0 || host == protocol::lastHostPart(m_request.mask))
            return PassedAddress{address, PassedOver::SubnetEdge};
        if (!inAnySubnet(address, m_adapters)) return PassedAddress{address, PassedOver::Unprobeable};
        return std::nullopt;
    }

private:
    const AssignRequest& m_request;
    const std::vector<platform::Adapter>& m_adapters;
    std::multimap<Ipv4, protocol::MacAddress> m_terminals;
    std::map<Ipv4, protocol::MacAddress> m_planned;
    std::set<Ipv4> m_own;
};

// Mask and gateway go with the address, so that the terminal does not keep ones belonging to its
// old subnet. Its other settings are left ungiven.
BatchEntry entryFor(const protocol::MacAddress& mac, const AssignRequest& request, const Ipv4& address) {
    BatchEntry entry{0, mac, {}, {}};
    entry.given[config::Setting::Ip] = address;
    entry.given[config::Setting::Mask] = request.mask;
    entry.given[config::Setting::Gateway] = request.gateway;
    return entry;
}

// For results other than Silent, which the caller deals with first: whatever is not Answered is
// put down as ProbeFailed.
PassedAddress passedByProbe(const Ipv4& address, const platform::NeighbourResult& result) {
    const auto why =
        result.answer == platform::NeighbourAnswer::Answered ? PassedOver::Answered : PassedOver::ProbeFailed;
    return {address, why, {}, result.detail};
}

} // namespace

// Both ends count, so .10 to .19 is 10 addresses. The sum is done in 64 bits because the whole
// IPv4 space, 2^32 addresses, does not fit in 32. A reversed range has size 0.
std::uint64_t AddressRange::size() const {
    return protocol::numberOf(last) < protocol::numberOf(first)
               ? 0
               : std::uint64_t{protocol::numberOf(last)} - protocol::numberOf(first) + 1;
}

// Walks the range once, batch by batch, pairing each silent address with the next waiting
// terminal. It ends when the terminals are served, the range is used up or a whole batch comes
// back Unknown.
AddressAssignment assignAddresses(const AssignRequest& asked, const Inventory& inventory,
                                  const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe) {
    // A terminal in the list twice is one terminal, and gets one address.
    AssignRequest request = asked;
    request.terminals.clear();
    for (const auto& mac : asked.terminals) request.name(mac);
    AddressAssignment assignment;
    const KnownUses known(request, inventory, adapters);
    std::size_t next = 0; // the next terminal to get an address
    const std::uint64_t end =
        std::uint64_t{protocol::numberOf(request.range.first)} + std::min(request.range.size(), MaxRangeAddresses);
    for (std::uint64_t at = protocol::numberOf(request.range.first); at < end && next < request.terminals.size();) {
        // The next batch: addresses that only the segment can rule out, and those ruled out on the way.
        std::vector<Ipv4> candidates;
        std::vector<Ipv4> asked;
        // With 3 terminals left this asks for 11 addresses; with 100 left, for 64. The extra ones
        // make up for addresses that turn out to be answered.
        const std::size_t wanted = std::min(AskedTogether, request.terminals.size() - next + AskedBeyondNeed);
        // Holds ruled-out and asked addresses side by side in range order, so that the passed list
        // comes out in that order too.
        std::vector<std::pair<Ipv4, std::optional<PassedAddress>>> batch;
        // Addresses ruled out on the way do not count towards the number wanted, so a batch can
        // cover a longer stretch of the range than it asks about.
        for (; at < end && asked.size() < wanted; ++at) {
            const Ipv4 address = protocol::ipv4Of(static_cast<std::uint32_t>(at));
            auto passed = known.ruledOut(address);
            if (!passed) asked.push_back(address);
            batch.emplace_back(address, std::move(passed));
        }
        const auto answers = asked.empty() ? std::vector<platform::NeighbourResult>{} : probe.probe(asked);
        std::size_t answer = 0;
        for (auto& [address, passed] : batch) {
            if (!passed) {
                // Results are matched by position: the nth address without a reason takes the nth
                // result. The probe must answer in the order asked, and at() throws if it returns
                // too few.
                const auto& result = answers.at(answer++);
                if (result.answer == platform::NeighbourAnswer::Silent && next < request.terminals.size()) {
                    assignment.entries.push_back(entryFor(request.terminals[next++], request, address));
                    continue;
                }
                if (result.answer == platform::NeighbourAnswer::Silent) continue; // free, and not needed
                passed = passedByProbe(address, result);
            }
            assignment.passed.push_back(std::move(*passed));
        }
        // A system that could tell of none of them cannot ask its segments at all: the rest of the
        // range would only be passed over the same way.
        const bool noneTold = std::all_of(answers.begin(), answers.end(), [](const platform::NeighbourResult& r) {
            return r.answer == platform::NeighbourAnswer::Unknown;
        });
        // One address that was told, silent or answered, is enough to go on. all_of is true for an
        // empty list, hence the separate test for no answers.
        if (!answers.empty() && noneTold) break;
    }
    // Counts the terminals still waiting, whether the range ran out or the walk broke off early.
    assignment.withoutAddress = request.terminals.size() - next;
    return assignment;
}

std::vector<protocol::MacAddress> terminalsToAssign(const Inventory& inventory, const std::vector<BatchEntry>& site) {
    std::vector<protocol::MacAddress> chosen;
    std::set<protocol::MacAddress> taken;
    for (const auto& entry : site) {
        // An entry with an address already has its place, and a terminal missing from the search
        // is not chosen.
        if (entry.given[config::Setting::Ip] || !inventory.find(entry.mac)) continue;
        if (taken.insert(entry.mac).second) chosen.push_back(entry.mac);
    }
    // A terminal that reports the address the site file plans for it is where it belongs: another
    // that shares the address (a new one, or a forged answer) is the one to move.
    const auto planned = plannedAddresses(site);
    std::vector<protocol::MacAddress> sharing;
    for (const auto& terminal : inventory.terminals) {
        const auto& record = terminal.record();
        const auto plan = planned.find(record.mac);
        const bool wherePlanned = plan != planned.end() && plan->second == record.ipAddress;
        if (terminal.has(FindingKind::SharedIp) && !taken.count(record.mac) && !wherePlanned) {
            sharing.push_back(record.mac);
        }
    }
    // unique drops only neighbouring duplicates, so the sort has to come first; it also makes the
    // order independent of the order in the inventory.
    std::sort(sharing.begin(), sharing.end());
    sharing.erase(std::unique(sharing.begin(), sharing.end()), sharing.end());
    chosen.insert(chosen.end(), sharing.begin(), sharing.end());
    return chosen;
}

// When the site lists a MAC more than once, its last entry with an address wins; entries without
// one leave an earlier address standing.
std::map<protocol::MacAddress, protocol::Ipv4> plannedAddresses(const std::vector<BatchEntry>& site) {
    std::map<protocol::MacAddress, protocol::Ipv4> planned;
    for (const auto& entry : site) {
        const auto& ip = entry.given[config::Setting::Ip];
        if (const auto* address = ip ? std::get_if<protocol::Ipv4>(&*ip) : nullptr) planned[entry.mac] = *address;
    }
    return planned;
}

std::optional<Ipv4> readSettingAddress(std::string_view text) {
    const auto value = config::valueFromText(config::Setting::Ip, std::string(text));
    const auto* read = std::get_if<config::SettingValue>(&value);
    return read ? std::optional<Ipv4>(std::get<Ipv4>(*read)) : std::nullopt;
}

RangeReading readAddressRange(std::string_view text) {
    // The slash is looked for first, so text holding both a slash and a dash is read as
    // ADDRESS/NN.
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const auto first = readSettingAddress(text.substr(0, slash));
        const std::string_view prefix = text.substr(slash + 1);
        // One or two digits and nothing else, so the arithmetic below needs no overflow check;
        // "024" is refused for its length.
        if (!first || prefix.empty() || prefix.size() > 2 ||
            prefix.find_first_not_of("0123456789") != std::string_view::npos) {
            return {{}, std::nullopt, RangeProblem::NotAPrefix};
        }
        const unsigned bits =
            prefix.size() == 1 ? unsigned(prefix[0] - '0') : unsigned(prefix[0] - '0') * 10 + unsigned(prefix[1] - '0');
        if (bits < 16 || bits > 30) return {{}, std::nullopt, RangeProblem::PrefixOutOfRange};
        const Ipv4 mask = protocol::prefixMask(bits);
        const Ipv4 last = protocol::ipv4Of((protocol::numberOf(*first) | protocol::lastHostPart(mask)) - 1);
        return {{*first, last}, mask};
    }
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) return {{}, std::nullopt, RangeProblem::NotARange};
    return readAddressRange(text.substr(0, dash), text.substr(dash + 1));
}

// Leaves the mask empty, as two addresses do not tell it. When the range is reversed or too long
// it is still returned beside the problem.
RangeReading readAddressRange(std::string_view firstText, std::string_view lastText) {
    const auto first = readSettingAddress(firstText);
    const auto last = readSettingAddress(lastText);
    if (!first || !last) return {{}, std::nullopt, RangeProblem::NotARange};
    const AddressRange range{*first, *last};
    if (range.size() == 0) return {range, std::nullopt, RangeProblem::EndsBeforeStart};
    if (range.size() > MaxRangeAddresses) return {range, std::nullopt, RangeProblem::TooLong};
    return {range};
}

// The MAC and detail must match as well: .5 and .6 planned for two different terminals are two
// runs.
bool continuesRun(const PassedAddress& before, const PassedAddress& next) {
    return protocol::numberOf(next.address) == protocol::numberOf(before.address) + 1 && next.why == before.why &&
           next.mac == before.mac && next.detail == before.detail;
}

std::vector<ElsewhereTerminal> takeOutOtherSegments(AssignRequest& request, const Inventory& inventory,
                                                    const std::vector<platform::Adapter>& adapters) {
    std::vector<std::string> rangeSide; // the PC's addresses in the subnet holding the range
    for (const auto& adapter : adapters) {
        for (const auto& own : adapter.addresses) {
            // A zero mask would put every address in one subnet, so it is skipped. Only the
            // range's first address decides which subnet holds the range.
            if (protocol::numberOf(own.mask) != 0 && protocol::inOneSubnet(own.address, request.range.first, own.mask))
                rangeSide.push_back(protocol::ipv4Text(own.address));
        }
    }
    std::vector<ElsewhereTerminal> elsewhere;
    // With no address to compare against, every terminal that answered would look as if it were
    // elsewhere.
    if (rangeSide.empty()) return elsewhere;
    std::vector<protocol::MacAddress> kept;
    for (const auto& mac : request.terminals) {
        const Terminal* terminal = inventory.find(mac);
        // One address on the range's side is enough to keep a terminal, even if it also answered
        // through others.
        const bool reached = !terminal || std::any_of(rangeSide.begin(), rangeSide.end(), [terminal](const auto& own) {
            return terminal->device.answeredThrough(own);
        });
        if (reached) {
            kept.push_back(mac);
            continue;
        }
        ElsewhereTerminal left{mac, {terminal->device.source.localAddress}};
        left.answeredThrough.insert(left.answeredThrough.end(), terminal->device.alsoFrom.begin(),
                                    terminal->device.alsoFrom.end());
        elsewhere.push_back(std::move(left));
    }
    // The terminals kept stay in their order, which decides who gets which address.
    request.terminals = std::move(kept);
    return elsewhere;
}

AssignmentPlan planAssignment(AssignRequest request, const std::vector<BatchEntry>& site, const Inventory& inventory,
                              const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                              const PlanRules& rules) {
    AssignmentPlan result;
    // Terminals named by the user are taken as they are; the automatic choice is made only when
    // there are none.
    if (request.terminals.empty()) request.terminals = terminalsToAssign(inventory, site);
    // Replaces whatever the caller put in planned, and must come before assignAddresses, which
    // passes over these addresses.
    request.planned = plannedAddresses(site);
    result.elsewhere = takeOutOtherSegments(request, inventory, adapters);
    result.request = std::move(request);
    if (result.request.terminals.empty()) {
        result.refusal = result.elsewhere.empty() ? AssignRefusal::NoTerminals : AssignRefusal::OnlyElsewhere;
        return result;
    }
    result.assignment = assignAddresses(result.request, inventory, adapters, probe);
    // One terminal left without an address refuses the whole assignment: the entries found so far
    // stay visible, but no plan is made from them.
    if (result.assignment.withoutAddress > 0) {
        result.refusal = AssignRefusal::RangeTooShort;
        return result;
    }
    result.plan = planBatch(result.assignment.entries, inventory, rules);
    if (!result.plan.problems.empty()) result.refusal = AssignRefusal::PlanRefused;
    return result;
}

} // namespace ombrix::session
