#pragma once
// New addresses for many terminals at once (`assign`), as terminals come out of the box all on
// one factory address: each gets the next free address of a range. Free means that no terminal
// answers with it, the site file plans it for no terminal (`apply` gives it), it is neither one of this PC's
// addresses, the gateway nor the subnet's own or broadcast address, and nothing on the segment
// answers for it when asked. An address in none of this PC's subnets cannot be asked and is
// never taken as free.
#include "platform/adapter_listing.h"
#include "platform/neighbour_probe.h"
#include "session/batch_plan.h"
#include "session/inventory.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::session {

struct AddressRange {
    protocol::Ipv4 first{};
    protocol::Ipv4 last{};
    std::uint64_t size() const;
};

// A range at most this long: a /16.
inline constexpr std::uint64_t MaxRangeAddresses = 65536;

// A range as the user gives it: FIRST-LAST, or ADDRESS/NN from the address to the subnet's last
// host with the prefix's mask. Addresses are read as every setting's address is (decimal only).
enum class RangeProblem {
    NotARange,        // neither form
    NotAPrefix,       // ADDRESS/NN with no address or NN
    PrefixOutOfRange, // NN outside 16 to 30
    EndsBeforeStart,
    TooLong, // more than MaxRangeAddresses
};

struct RangeReading {
    AddressRange range{};
    std::optional<protocol::Ipv4> mask{}; // the prefix's, for ADDRESS/NN
    std::optional<RangeProblem> problem{};
};

RangeReading readAddressRange(std::string_view text);
// The range from a first and a last address typed apart (the window's two fields), read as
// FIRST-LAST is.
RangeReading readAddressRange(std::string_view first, std::string_view last);

// An address as every setting's address is read: decimal only, as `set --ip` takes it.
std::optional<protocol::Ipv4> readSettingAddress(std::string_view text);

enum class PassedOver {
    Terminal,    // a terminal answered the search with it: `mac`
    Planned,     // the site file plans it for `mac`, which `apply` gives it
    OwnAddress,  // one of this PC's addresses
    Gateway,     // the gateway the terminals are to get
    SubnetEdge,  // the subnet's own address or its broadcast address under the mask given
    Answered,    // a host on the segment answers for it: `detail` has its MAC when the system said
    Unprobeable, // in none of this PC's subnets: it cannot be asked
    ProbeFailed, // the system could not tell: `detail` says why
};

struct PassedAddress {
    protocol::Ipv4 address{};
    PassedOver why = PassedOver::Terminal;
    protocol::MacAddress mac{};
    std::string detail{};
};

// Whether `next` is the address after `before`, passed over for the same reason: a run said once.
bool continuesRun(const PassedAddress& before, const PassedAddress& next);

struct AssignRequest {
    AddressRange range;
    protocol::Ipv4 mask{};
    protocol::Ipv4 gateway{};
    std::vector<protocol::MacAddress> terminals;            // in the order they get addresses
    std::map<protocol::MacAddress, protocol::Ipv4> planned; // the site file's addresses

    // Names a terminal to get an address; one named again (its MAC written another way) stays
    // where it was first named, so that it gets one address.
    void name(const protocol::MacAddress& mac) {
        if (std::find(terminals.begin(), terminals.end(), mac) == terminals.end()) terminals.push_back(mac);
    }
};

struct AddressAssignment {
    std::vector<BatchEntry> entries;   // one per terminal given an address: ip, mask and gateway given
    std::vector<PassedAddress> passed; // the range's addresses passed over, in the range's order
    std::size_t withoutAddress = 0;    // terminals left over when the range ran out
};

// The terminals' addresses, in their order; asks the probe only for the addresses that nothing
// else rules out, a few more than still needed at a time, and stops when it could tell of none of
// a batch.
AddressAssignment assignAddresses(const AssignRequest& request, const Inventory& inventory,
                                  const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe);

// The terminals assign takes when none are named: those the site file lists without an address
// (in the file's order, those that answered), then every other one that shares its address with
// another terminal (in MAC order).
std::vector<protocol::MacAddress> terminalsToAssign(const Inventory& inventory, const std::vector<BatchEntry>& site);

// The site file's planned addresses, by MAC.
std::map<protocol::MacAddress, protocol::Ipv4> plannedAddresses(const std::vector<BatchEntry>& site);

// A terminal the range is not offered to: it answered only through this PC's addresses on other
// segments, so an address of the range's subnet would leave it where no host of that subnet can
// reach it.
struct ElsewhereTerminal {
    protocol::MacAddress mac{};
    std::vector<std::string> answeredThrough; // the PC's addresses its answers came to
};

// The terminals of `request` that answered only through addresses of the PC outside the subnet
// that holds the range, taken out of it. Nothing is taken out when no subnet of the PC holds the
// range (no address of it can be asked for then), nor a terminal that did not answer.
std::vector<ElsewhereTerminal> takeOutOtherSegments(AssignRequest& request, const Inventory& inventory,
                                                    const std::vector<platform::Adapter>& adapters);

enum class AssignRefusal {
    NoTerminals,   // none named, none the site lists without an address, none sharing one
    OnlyElsewhere, // every terminal to take answered only through other segments: `elsewhere`
    RangeTooShort, // the range has no free address left for `assignment.withoutAddress` terminals
    PlanRefused,   // the batch plan has problems
};

// assign's whole plan over a fresh search, as every front shows it before anything is sent.
struct AssignmentPlan {
    AssignRequest request;                    // with its terminals (when none were named) and planned addresses
    std::vector<ElsewhereTerminal> elsewhere; // left out: they answered only through other segments
    AddressAssignment assignment;             // empty when refused for NoTerminals or OnlyElsewhere
    BatchPlan plan;                           // the changes that give the addresses
    std::optional<AssignRefusal> refusal{};
};

// The terminals (those named, or else terminalsToAssign), their addresses and the plan that sends
// them; nothing may be sent when it is refused.
AssignmentPlan planAssignment(AssignRequest request, const std::vector<BatchEntry>& site, const Inventory& inventory,
                              const std::vector<platform::Adapter>& adapters, platform::NeighbourProbe& probe,
                              const PlanRules& rules);

} // namespace ombrix::session
