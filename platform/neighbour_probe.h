#pragma once
// Whether anything on a directly attached segment answers for an address, asked without
// privileges: the system resolves the address as it would before sending to it, and says whether
// a host answered. Only for addresses in one of the PC's own subnets: elsewhere the system asks
// the gateway, not the address.
#include "protocol/ipv4.h"

#include <string>
#include <vector>

namespace ombrix::platform {

enum class NeighbourAnswer {
    Answered, // a host answers for the address: `detail` has its MAC when the system tells it
    Silent,   // the system asked and nothing answered
    Unknown,  // the system could not tell: `detail` says why
};

struct NeighbourResult {
    protocol::Ipv4 address; // as asked
    NeighbourAnswer answer = NeighbourAnswer::Unknown;
    std::string detail;
};

class NeighbourProbe {
public:
    virtual ~NeighbourProbe() = default;
    // The addresses asked all at once, one result for each in their order. Returns within a few
    // seconds (the system's own resolution time) whatever the network does.
    virtual std::vector<NeighbourResult> probe(const std::vector<protocol::Ipv4>& addresses) = 0;
};

} // namespace ombrix::platform
