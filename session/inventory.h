#pragma once
// A search's result as the command line and reports need it: every listed terminal with the
// decoded answer behind its row and what an installer should know about it, typed; and how many
// answers the system dropped. Words for all of it are the front's business.
#include "discovery/device_table.h"
#include "platform/adapter_listing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::session {

enum class FindingKind {
    SharedIp,            // another listed terminal reports the same IP address
    ForeignSubnet,       // the IP address is in none of this PC's subnets
    AnsweredDifferently, // its MAC answered more than once, with different settings
    AnswersLost,         // the system dropped answers to this search: the list may be short
};

// A shared address names this many of the others and counts the rest: a host that sprays answers
// with made-up MACs on one address must not make each row as long as the list.
inline constexpr std::size_t SharedMacsNamed = 3;

struct Finding {
    FindingKind kind;
    std::vector<protocol::MacAddress> sharedWith; // SharedIp: the first SharedMacsNamed others, in list order
    std::vector<discovery::AnswerSource> answers; // AnsweredDifferently: the first, then the others
    std::uint64_t lost = 0;                       // AnswersLost: by the first search
    std::optional<std::uint64_t> lostOnRepeat;    // AnswersLost: by the repeat, when there was one
    std::size_t sharedCount = 0;                  // SharedIp: how many others share the address
};

struct Terminal {
    discovery::ListedDevice device;
    std::vector<Finding> findings;
    const protocol::DeviceRecord& record() const { return device.record; }
    bool has(FindingKind kind) const;
};

struct Inventory {
    std::vector<Terminal> terminals;
    std::uint64_t lost = 0;                    // answers the first search lost
    std::optional<std::uint64_t> lostOnRepeat; // set when the search was repeated for them
    std::vector<std::string> errors;           // endpoint errors: the search did not complete
    // Local addresses whose endpoint failed while the others searched on: their answers are left out.
    struct FailedAddress {
        std::string address;
        std::string error;
    };
    std::vector<FailedAddress> failedAddresses;

    bool failed() const { return !errors.empty(); }
    // Answers were lost and the repeat lost some too, or an address failed: terminals may be missing.
    bool incomplete() const { return (lostOnRepeat && *lostOnRepeat > 0) || !failedAddresses.empty(); }
    const Terminal* find(const protocol::MacAddress& mac) const;
};

// The listed devices of one search, or of a search and its repeat (the repeat's terminals that
// the first did not list are added in their order; a MAC both listed with other settings counts
// as answering differently), with their findings.
Inventory makeInventory(const std::vector<discovery::ListedDevice>& devices,
                        const std::vector<discovery::ListedDevice>* repeat,
                        const std::vector<platform::Adapter>& adapters, std::uint64_t lost,
                        std::optional<std::uint64_t> lostOnRepeat);

// Whether the address lies in the subnet of one of the adapters' addresses.
bool inAnySubnet(const protocol::Ipv4& address, const std::vector<platform::Adapter>& adapters);
// The mask of the first of the PC's subnets that holds the address; an adapter without an address
// holds none. nullopt when none does.
std::optional<protocol::Ipv4> subnetMaskFor(const protocol::Ipv4& address,
                                            const std::vector<platform::Adapter>& adapters);

} // namespace ombrix::session
