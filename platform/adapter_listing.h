#pragma once
// The PC's network adapters in the system's order, each with its IPv4 addresses and default
// gateway. An adapter that is down or has no IPv4 address is listed with none; the loopback
// adapter is not listed.
#include "protocol/ipv4.h"

#include <optional>

#include <stdexcept>
#include <string>
#include <vector>

namespace ombrix::platform {

struct AdapterAddress {
    protocol::Ipv4 address{};
    protocol::Ipv4 mask{};
};

struct Adapter {
    std::string name;
    std::vector<AdapterAddress> addresses;   // empty when the adapter is down or unconfigured
    std::optional<protocol::Ipv4> gateway{}; // its first default route's, when it has one
};

class AdapterListingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AdapterListing {
public:
    virtual ~AdapterListing() = default;
    // Raises AdapterListingError when the system cannot list its adapters.
    virtual std::vector<Adapter> list() = 0;
};

} // namespace ombrix::platform
