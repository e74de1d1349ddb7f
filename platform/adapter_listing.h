#pragma once
// The PC's network adapters in the system's order, each with its IPv4 addresses and gateways.
// An adapter that is down or has no IPv4 address is listed with the one address NoAddress
// (mask NoAddress), as a disconnected adapter shows itself; the loopback adapter is not listed.
#include "platform/no_address.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ombrix::platform {

struct AdapterAddress {
    std::string address; // dotted decimal
    std::string mask;    // dotted decimal
};

struct Adapter {
    std::string name;
    std::vector<AdapterAddress> addresses;
    std::vector<std::string> gateways; // NoAddress when the adapter has no default route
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
